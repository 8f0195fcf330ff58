# The two commands a reader or a developer needs:
#   make run   installs what is missing, builds, and starts the magazine in build/issue
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
# The content folder of the issue the reader is built for (its texts, pieces,
# pictures and built-in screens): make run CONTENT=my-issue builds and reads
# that issue; without CONTENT the tree goes back to the sample issue.
CONTENT ?= content
CONTENT_DIR = $(abspath $(CONTENT))
ARGS ?=
# Passed to every cmake configure step: CI gives -DVLMA1_WERROR=ON (.ci/run).
CMAKE_ARGS ?=
# Whether $(BUILD) builds the tests and benchmarks: make test turns it on (for
# itself and what it builds first), and a tree that has them keeps them.
TESTS = OFF

.PHONY: all deps deps-web deps-test deps-fuzz configure run test test-deps test-sanitize test-sanitize-build web serve install deb fuzz fuzz-coverage clean

all: configure
	cmake --build $(BUILD)

# What building and running need, and with TESTS=ON what the tests need.
deps:
	@scripts/install-deps $(if $(filter ON,$(TESTS)),test,run)

deps-web:
	@scripts/install-deps web

deps-test:
	@scripts/install-deps test

deps-fuzz:
	@scripts/install-deps fuzz

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=$(TESTS) -DVLMA1_CONTENT=$(CONTENT_DIR) $(CMAKE_ARGS)
	@test $(TESTS) = OFF || grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON $(CMAKE_ARGS)
	@grep -qx 'VLMA1_CONTENT:PATH=$(CONTENT_DIR)' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -G Ninja -DVLMA1_CONTENT=$(CONTENT_DIR) $(CMAKE_ARGS)

# The reader ends with exit code 1 on every normal way out, as the DOS
# original did; make takes that as success and passes any other code on.
run: all
	cd $(BUILD)/issue && ../vlma1 $(ARGS); status=$$?; test $$status -eq 1 || exit $$status

test: TESTS = ON
test: all web test-deps
	ctest --test-dir $(BUILD) --output-on-failure -j2

# What the browser tests run on: Debian's Chromium (deps-test) and the npm
# packages pinned in tests/web/package-lock.json.
test-deps: deps-test
	@test tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json || \
	  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

# The web edition in $(BUILD)/web: the same program compiled to WebAssembly
# by Debian's emscripten, in a tree of its own; it takes the generated sources
# and the issue from the native build, and libxmp built for WebAssembly from
# Debian's source package. Emscripten's own scripts need Debian's Node.js
# modules on NODE_PATH.
WEB_BUILD ?= $(BUILD)/web-build
WEB_OUT ?= $(BUILD)/web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: all deps-web
	@$(WEB_ENV) scripts/build-libxmp-wasm $(BUILD)/libxmp-wasm
	@test -f $(WEB_BUILD)/build.ninja || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) \
	  -DVLMA1_NATIVE_BUILD=$(abspath $(BUILD)) -DVLMA1_LIBXMP_WASM=$(abspath $(BUILD))/libxmp-wasm -DVLMA1_WEB_OUT=$(abspath $(WEB_OUT))
	$(WEB_ENV) cmake --build $(WEB_BUILD)

# Serves the web edition on this machine only; Ctrl+C stops it.
PORT ?= 8080
serve: web
	@echo "The magazine is at http://127.0.0.1:$(PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_OUT) $(PORT) >/dev/null

# The programs, the issue, the manual pages and the desktop's menu entry
# under PREFIX (bin/, share/vlma1/issue/, share/man/, share/applications/,
# share/icons/); DESTDIR, when given, stages them under that folder instead.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, $(BUILD)/NAME_VERSION_ARCH.deb (NAME from the content
# folder's issue.txt: vlma1 for the sample issue), installing under /usr;
# its dependencies are what dpkg-shlibdeps finds the programs linked against.
deb: all
	cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(abspath $(BUILD))

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build tree of its own. Only libdbus's own leaks (reached through SDL's window
# on some systems) are suppressed: tests/sanitizer/lsan.supp.
SANITIZE_BUILD ?= build-sanitize
test-sanitize-build: deps-test
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DVLMA1_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE_BUILD)

test-sanitize: test-sanitize-build
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

# Every libFuzzer target for FUZZ_TIME seconds (FUZZ_JOBS at once), seeded
# from content/, tests/data and ../shared/corpora, under AddressSanitizer; then each
# corpus again under UBSan. Built with clang in a tree of its own; corpora,
# crashes and logs stay in $(FUZZ_BUILD)/fuzz (fuzz/README.md).
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 1
FUZZ_CMAKE = CC=clang CXX=clang++ cmake -S . -G Ninja -DVLMA1_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_ARGS)
fuzz: deps-fuzz
	@test -f $(FUZZ_BUILD)/build.ninja || $(FUZZ_CMAKE) -B $(FUZZ_BUILD)
	@test -f $(FUZZ_BUILD)/undefined/build.ninja || $(FUZZ_CMAKE) -B $(FUZZ_BUILD)/undefined -DVLMA1_FUZZ_SANITIZERS=undefined
	cmake --build $(FUZZ_BUILD) --target vlma1-fuzz
	cmake --build $(FUZZ_BUILD)/undefined --target vlma1-fuzz
	FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run $(FUZZ_BUILD) $(FUZZ_TIME)

# The lines of each target's own sources that its corpus reaches.
fuzz-coverage: deps-fuzz
	@test -f $(FUZZ_BUILD)/coverage/build.ninja || $(FUZZ_CMAKE) -B $(FUZZ_BUILD)/coverage -DVLMA1_FUZZ_COVERAGE=ON
	cmake --build $(FUZZ_BUILD)/coverage --target vlma1-fuzz
	fuzz/coverage $(FUZZ_BUILD)/coverage $(FUZZ_BUILD)/fuzz/corpus

# Every tree the targets above make; node_modules in tests/web stays, as npm
# ci replaces it whenever its lock file changes.
clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(WEB_OUT) $(SANITIZE_BUILD) $(FUZZ_BUILD)
