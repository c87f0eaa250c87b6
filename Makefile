# The commands an operator or developer needs:
#   make demo   builds Kelvo and runs it on the demo board (in a scratch copy)
#   make test   builds Kelvo and runs every test
#   make windows  cross-builds kelvo.exe into build-windows/ and runs the tests under wine
BUILD ?= build
WINDOWS_BUILD ?= build-windows
DEMO_RUN ?= $(BUILD)/demo-run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build demo test windows bench install package clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	rm -rf $(DEMO_RUN) && mkdir -p $(DEMO_RUN) && cp -R demo/. $(DEMO_RUN)/
	cd $(DEMO_RUN) && ../kelvo CONF001.CFG
	@echo
	@echo "The demo board's files are in $(DEMO_RUN):"
	@ls -l $(DEMO_RUN) $(DEMO_RUN)/work

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Installs below $(PREFIX) (bin/, share/man/, share/doc/kelvo/); DESTDIR stages it elsewhere.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, kelvo_<version>_<architecture>.deb, left in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/*.deb

# Installs nothing: needs the MinGW-w64 posix g++, wine and GoogleTest's sources.
windows:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKELVO_BENCH=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	# A test that fails is run once more: under a busy machine wine itself now and then fails
	# to start a test process (a failure with no test output); a real failure fails twice.
	cd $(WINDOWS_BUILD) && ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# The benchmark (a few minutes, about 1 GB of boards): builds in Release in build-release/.
bench:
	bench/run.sh $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
