# The commands an operator or developer needs:
#   make demo   builds Kelvo and runs it on the demo board (in a scratch copy)
#   make test   builds Kelvo and runs every test
#   make windows  cross-builds kelvo.exe into build-windows/ and runs the tests under wine
#   make arm64, make armhf  cross-build for ARM Linux into build-arm64/, build-armhf/ and
#               run the tests under qemu-user
#   make package ARCH=arm64  the Debian package of a cross-build (armhf likewise)
BUILD ?= build
WINDOWS_BUILD ?= build-windows
DEMO_RUN ?= $(BUILD)/demo-run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Further CMake options of the ARM cross-builds (CI gives -DKELVO_WERROR=ON).
CROSS_FLAGS ?=
# The Debian architecture of `make package`: empty for this machine's, else arm64 or armhf.
ARCH ?=
TOOLCHAIN_arm64 := cmake/aarch64-linux-gnu.cmake
TOOLCHAIN_armhf := cmake/arm-linux-gnueabihf.cmake
PACKAGE_BUILD := $(if $(ARCH),build-$(ARCH),$(BUILD))

.PHONY: all build demo test windows arm64 armhf cross-build bench install package clean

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
package: $(if $(ARCH),cross-build,build)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/*.deb

# Installs nothing: needs the MinGW-w64 posix g++, wine and GoogleTest's sources.
windows:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKELVO_BENCH=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	# A test that fails is run once more: under a busy machine wine itself now and then fails
	# to start a test process (a failure with no test output); a real failure fails twice.
	cd $(WINDOWS_BUILD) && ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# Installs nothing: needs Debian's cross g++ for the architecture, qemu-user and GoogleTest's
# sources; kelvo-view has PNG output where the architecture's libansilove-dev is installed.
arm64 armhf:
	$(MAKE) cross-build ARCH=$@
	cd build-$@ && ctest --output-on-failure --no-tests=error -j $(JOBS)

cross-build:
	@[ -n "$(TOOLCHAIN_$(ARCH))" ] || { echo "ARCH must be arm64 or armhf" >&2; exit 2; }
	cmake -S . -B build-$(ARCH) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(TOOLCHAIN_$(ARCH)) -DKELVO_BENCH=OFF $(CROSS_FLAGS)
	cmake --build build-$(ARCH) -j $(JOBS)

# The benchmark (a few minutes, about 1 GB of boards): builds in Release in build-release/.
bench:
	bench/run.sh $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) build-arm64 build-armhf
