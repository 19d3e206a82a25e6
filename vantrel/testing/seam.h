// The fake host as the framework sees it, for the framework's own tests
// (not installed: a door's tests use fake_host.h alone).
#pragma once

#include <cstddef>

#include "vantrel/platform/host.h"
#include "vantrel/testing/fake_host.h"

namespace vantrel::testing {

/// host behind the framework's host interface (made once per host).
detail::Host& AsHost(FakeHost& host);

/// Installs host for a fresh session: the whole door (session record,
/// caller link, local screen, viewers, input) back to its starting values.
/// What ScopedFakeHost does, without the working directory.
void InstallFakeHost(FakeHost& host);

}  // namespace vantrel::testing

namespace vantrel::detail {

/// SetHost(&fake) installs a fake host as it stands (no fresh session);
/// SetHost(nullptr) takes whatever host is installed away.
void SetHost(testing::FakeHost* host);
void SetHost(std::nullptr_t);

}  // namespace vantrel::detail
