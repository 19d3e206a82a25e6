# The two commands: `make play` and `make test`. Everything they need is set
# up here (packages from Debian when run as root).
BUILD   := build
ASAN    := build-asan
FUZZ    := build-fuzz
JOBS    := $(shell nproc 2>/dev/null || echo 2)
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

STAGE   := $(BUILD)/stage
GUESS   := $(BUILD)/guess
HANGMAN := $(BUILD)/hangman

.PHONY: all build play test test-asan test-example fuzz docs deps bench clean \
        install package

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
	$(MAKE) test-example
	$(MAKE) test-asan
	$(MAKE) fuzz

test-asan: deps
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) $(GEN) -DVANTREL_WERROR=ON -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE slow -E '^e2e_'

# The example doors built as an outside project would build them: against
# the package installed into a staging prefix, found with find_package.
test-example: build
	rm -rf $(STAGE)
	cmake --install $(BUILD) --prefix $(abspath $(STAGE)) >/dev/null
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
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
