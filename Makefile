# The two commands a reader or a developer needs:
#   make run   installs what is missing, builds, and starts the magazine in build/issue
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
ARGS ?=

.PHONY: all deps configure run test test-sanitize clean

all: configure
	cmake --build $(BUILD)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

# The reader ends with exit code 1 on every normal way out, as the DOS
# original did; make takes that as success and passes any other code on.
run: all
	cd $(BUILD)/issue && ../vlma1 $(ARGS); status=$$?; test $$status -eq 1 || exit $$status

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j2

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build tree of its own. Only libdbus's own leaks (reached through SDL's window
# on some systems) are suppressed: tests/sanitizer/lsan.supp.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DVLMA1_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD)
