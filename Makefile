# The two commands a reader or a developer needs:
#   make run   installs what is missing, builds, and starts the magazine in build/issue
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
ARGS ?=

.PHONY: all deps configure run test clean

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

clean:
	rm -rf $(BUILD)
