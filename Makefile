# Thin layer over the CMake presets: `make` sets up, builds both builds and fills dist/;
# `make test` runs every test of both builds (the Windows ones under Wine).
.PHONY: all setup native windows dist sample test clean

all: sample

setup:
	@scripts/setup

native: setup
	cmake --preset native
	cmake --build --preset native

windows: setup
	cmake --preset windows
	cmake --build --preset windows

dist: native windows
	cmake --install build/windows --prefix dist
	cmake --install build/native --prefix dist/linux

# The library's main job on the bundled samples, with the real DLL under Wine: Villain's
# content under Hero's name.
sample: dist
	@mkdir -p dist/samples
	scripts/wine-run build/windows/bin/vantrel-rename.exe --summary samples/Hero.uasset samples/Villain.uasset dist/samples/Hero.uasset

test: native windows
	ctest --preset native
	ctest --preset windows

clean:
	rm -rf build dist
