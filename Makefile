# Thin layer over the CMake presets: `make` sets up, builds both builds, fills dist/ and renames
# the bundled samples; `make test` runs the test menu, scripts/run_tests.
.PHONY: all setup native windows arm64 dist sample test bench clean

all: sample

setup:
	@scripts/setup

native: setup
	cmake --preset native
	cmake --build --preset native

windows: setup
	cmake --preset windows
	cmake --build --preset windows

# The linux-arm64 libraries, for the NuGet package (the arm64 stage of make test builds and runs
# the rest of that build under qemu).
arm64: setup
	cmake --preset arm64
	cmake --build --preset arm64 --target VantrelLib vantrel

# The NuGet packages (dist/nuget/: VantrelLib.<version>.nupkg, VantrelLib.Symbols.<version>.nupkg
# and the nuget.config that restores them) need the .NET SDK; without it scripts/setup has said
# that they are skipped. They take both libraries of each installed tree, the Linux ones from the
# native build's CMAKE_INSTALL_LIBDIR (lib/ unless configured otherwise; libVantrelLib.so and
# libvantrel.so there are links, which scripts/nuget-pack follows), and linux-arm64's from the
# arm64 build.
linux_libdir = $(or $(shell sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' build/native/CMakeCache.txt 2>/dev/null),lib)
nuget_natives = win-x64=dist/bin/VantrelLib.dll win-x64=dist/bin/vantrel.dll \
  linux-x64=dist/linux/$(linux_libdir)/libVantrelLib.so linux-x64=dist/linux/$(linux_libdir)/libvantrel.so \
  linux-arm64=build/arm64/bin/libVantrelLib.so linux-arm64=build/arm64/bin/libvantrel.so
dist: native windows arm64
	rm -rf dist
	cmake --install build/windows --prefix dist
	cmake --install build/native --prefix dist/linux
	@if command -v dotnet >/dev/null 2>&1; then \
	  echo "scripts/nuget-pack dist/nuget" $(nuget_natives); \
	  scripts/nuget-pack dist/nuget $(nuget_natives); \
	fi

# The library's main job on the bundled samples: Villain's content under Hero's identity, in a
# cooked 4.14 package and in a split 4.27 one (.uasset + .uexp), with the program (the Windows
# build under Wine), with the real DLL through the C host vantrel-host (its .uasset; the .uexp
# copied beside it, as a host does), and through the UTF-8 C API's vantrel.dll with the C host
# vantrel-api-host (the split pair, its .uexp carried by the library); check says the samples and
# the outputs are consistent, and cmp that the three ways wrote the same.
vantrel = scripts/wine-run dist/bin/vantrel-rename.exe
host = scripts/wine-run dist/bin/vantrel-host.exe
api_host = scripts/wine-run dist/bin/vantrel-api-host.exe
sample: dist
	@mkdir -p dist/samples/split dist/samples/host/split
	$(vantrel) check samples/Hero.uasset samples/Villain.uasset samples/split/Hero.uasset samples/split/Villain.uasset
	$(vantrel) --summary --no-check samples/Hero.uasset samples/Villain.uasset dist/samples/Hero.uasset
	$(vantrel) --summary --no-check samples/split/Hero.uasset samples/split/Villain.uasset dist/samples/split/Hero.uasset
	$(host) samples/Hero.uasset samples/Villain.uasset dist/samples/host/Hero.uasset
	$(host) samples/split/Hero.uasset samples/split/Villain.uasset dist/samples/host/split/Hero.uasset
	cp samples/split/Villain.uexp dist/samples/host/split/Hero.uexp
	$(api_host) samples/split/Hero.uasset samples/split/Villain.uasset dist/samples/api/split/Hero.uasset
	$(vantrel) check dist/samples/Hero.uasset dist/samples/split/Hero.uasset dist/samples/host/Hero.uasset dist/samples/host/split/Hero.uasset dist/samples/api/split/Hero.uasset
	cmp dist/samples/Hero.uasset dist/samples/host/Hero.uasset
	cmp dist/samples/split/Hero.uasset dist/samples/host/split/Hero.uasset
	cmp dist/samples/split/Hero.uasset dist/samples/api/split/Hero.uasset
	cmp dist/samples/split/Hero.uexp dist/samples/api/split/Hero.uexp

# Every stage of the test menu (scripts/run_tests): both builds with their tests (the Windows
# ones under Wine), the NuGet package's consumer test, the sanitizer builds, the export lists,
# the coverage of lib/, a minute of fuzzing and the stress stage (writers killed at every call
# and racing for one set); every build with warnings as errors, each
# stage's tests side by side. `make test STAGES="native asan"` runs some, `make test SKIP=fuzz`
# all but some.
STAGES ?=
SKIP ?=
test: setup
	scripts/run_tests $(STAGES) $(if $(SKIP),--skip $(SKIP))

# Search and rename benchmarks (native, Release): figures, not a test.
bench: setup
	bench/run

clean:
	rm -rf build dist
