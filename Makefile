# The two commands: `make play` and `make test`. Everything they need is set
# up here (packages from Debian when run as root). The build directories are
# CMakePresets.json's: build (default), build-release, build-asan, build-fuzz.
BUILD   := build
ASAN    := build-asan
FUZZ    := build-fuzz
JOBS    := $(shell nproc 2>/dev/null || echo 2)
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# ccache, where installed (.ci/deps.sh installs it), keeps what the
# compilers made (~/.cache/ccache) for the next build of the same tree;
# CMake takes the launcher from the environment when it first configures.
export CMAKE_CXX_COMPILER_LAUNCHER ?= $(shell command -v ccache 2>/dev/null)

STAGE   := $(BUILD)/stage
GUESS   := $(BUILD)/guess
HANGMAN := $(BUILD)/hangman

.PHONY: all build release play test test-quick test-asan test-example fuzz docs \
        deps bench clean install install-library package

all: build

deps:
	@bash .ci/deps.sh

build: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset default $(GEN)
	cmake --build --preset default -j $(JOBS)

# The door as a board runs it, without the tests: build-release/vokrina.
release: deps
	@test -f build-release/CMakeCache.txt || cmake --preset release $(GEN)
	cmake --build --preset release -j $(JOBS)

# Everything under PREFIX (DESTDIR is honoured as usual): the door for a
# sysop (bin/vokrina, share/vokrina, share/doc/vokrina, the man pages) and
# the framework for door authors (include/vantrel, lib/libvantrel*.a,
# lib/cmake/Vantrel, share/doc/vantrel).
PREFIX  ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# For a door author: the library, its headers and find_package(Vantrel)
# files under PREFIX, built without the game, its tests or its fuzzers.
install-library: deps
	@test -f build-library/CMakeCache.txt || cmake --preset library $(GEN)
	cmake --build --preset library -j $(JOBS)
	cmake --install build-library --prefix $(PREFIX)

# A Debian package of the door: $(BUILD)/vokrina_<version>-1_<arch>.deb.
# MAINTAINER="Name <address>" names who answers for it (else the builder).
package: build
	$(if $(MAINTAINER),cmake -S . -B $(BUILD) -DVOKRINA_MAINTAINER="$(MAINTAINER)")
	cd $(BUILD) && cpack -G DEB

play: build
	@bash scripts/play.sh $(BUILD)

# Every suite (see scripts/test.sh); the last line is "N passed, N failed".
test: deps
	@bash scripts/test.sh $(JOBS)

# The quick loop: the default build's tests but the real-time runs.
test-quick: build
	ctest --preset fast -j $(JOBS)

test-asan: deps
	@test -f $(ASAN)/CMakeCache.txt || cmake --preset asan $(GEN)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The example doors built as an outside project would build them: against
# the library alone installed into a staging prefix, found with find_package.
test-example: build
	rm -rf $(STAGE)
	cmake --install $(BUILD) --component library --prefix $(abspath $(STAGE)) >/dev/null
	@test -f $(GUESS)/CMakeCache.txt || cmake -S examples/guess -B $(GUESS) $(GEN) \
	  -DCMAKE_PREFIX_PATH=$(abspath $(STAGE)) -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror -Wno-missing-field-initializers"
	cmake --build $(GUESS) -j $(JOBS)
	cd $(GUESS) && ctest --output-on-failure -j $(JOBS)
	@test -f $(HANGMAN)/CMakeCache.txt || cmake -S examples/hangman -B $(HANGMAN) $(GEN) \
	  -DCMAKE_PREFIX_PATH=$(abspath $(STAGE)) -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror -Wno-missing-field-initializers"
	cmake --build $(HANGMAN) -j $(JOBS)
	cd $(HANGMAN) && ctest --output-on-failure -j $(JOBS)

# libFuzzer runs of every fuzz target for a fixed short time, where clang has it.
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ) $(JOBS)

# The reference generated from the header comments (Doxygen), in build/docs/.
docs:
	@command -v doxygen >/dev/null || { echo "docs: doxygen is not installed (apt-get install doxygen)" >&2; exit 1; }
	@mkdir -p $(BUILD)/docs
	doxygen docs/Doxyfile
	@echo "docs: $(BUILD)/docs/html/index.html"

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) build-release build-library
