# The two commands: `make play` and `make test`. Everything they need is set
# up here (packages from Debian when run as root).
BUILD   := build
ASAN    := build-asan
FUZZ    := build-fuzz
JOBS    := $(shell nproc 2>/dev/null || echo 2)
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build play test test-asan fuzz deps bench clean install package

all: build

deps:
	@bash .ci/deps.sh

build: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GEN) -DVANTREL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# The door for a sysop: bin/vokrina, share/vokrina, docs and man pages
# under PREFIX (DESTDIR is honoured as usual).
PREFIX  ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the door: $(BUILD)/vokrina_<version>_<arch>.deb
package: build
	cd $(BUILD) && cpack -G DEB

play: build
	@bash scripts/play.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) fuzz

test-asan: deps
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) $(GEN) -DVANTREL_WERROR=ON -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE slow -E '^e2e_'

# libFuzzer runs of every fuzz target for a fixed short time, where clang has it.
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ) $(JOBS)

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
