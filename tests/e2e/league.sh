#!/usr/bin/env bash
# League play between three boards on this machine: a coordinator and two
# members, each with its own door directory and its own Debian binkd on its
# own loopback port (started here, stopped by pid). A caller plays on each
# member; --league-out attaches the results; the binkd sessions carry them
# and the exec hook merges them; the coordinator's table comes back, and
# both members' league bulletins show both members' players. The
# coordinator's binkd is killed while a member's result is on the wire and
# started again: each result is merged once.
#
# usage: league.sh path/to/vokrina
set -u
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
for tool in tmux python3 binkd; do
  command -v $tool >/dev/null || { echo "league: $tool is not installed (.ci/deps.sh installs it)" >&2; exit 1; }
done
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
exec python3 "$src/tests/e2e/league.py" "$bin" "$src"
