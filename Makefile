# Plenwick: build, run and test. Every target installs missing Debian packages first.
# make fuzz FUZZ_SECONDS=600 also runs each fuzzer that long, in parallel.
BUILD    ?= build
JOBS     ?= $(shell nproc)
PREFIX   ?= /usr/local
CMAKE_GEN = -G Ninja

.PHONY: all deps build run test bench fuzz test-asan test-tsan install package translations screenshots clean

all: build

# The tools each target runs; the set-up names any of them that is still missing.
# The tests build and read the Debian package too.
TOOLS         = cmake ninja g++
PACKAGE_TOOLS = file dpkg-deb dpkg-shlibdeps strip
TEST_TOOLS    = $(PACKAGE_TOOLS) desktop-file-validate update-mime-database groff gzip
test: TOOLS += $(TEST_TOOLS)
package: TOOLS += $(PACKAGE_TOOLS)

deps:
	@./tools/setup-deps.sh $(TOOLS)

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/plenwick $(ARGS)

test: build
	./tools/run-tests.sh $(BUILD) $(JOBS)

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@status=0; for b in $(BUILD)/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; QT_QPA_PLATFORM=offscreen "$$b" || { echo "$$b: a condition was missed"; status=1; }; \
	done; exit $$status

fuzz:
	@WITH_FUZZ=1 ./tools/setup-deps.sh $(TOOLS) -fsanitize=fuzzer,address,undefined
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DPLENWICK_FUZZ=ON -DPLENWICK_TESTS=OFF -DPLENWICK_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@if [ -n "$(FUZZ_SECONDS)" ]; then for f in fuzz_grid_body fuzz_map_file fuzz_chip_set fuzz_tmx fuzz_png; do \
	    mkdir -p build-fuzz/corpus/$$f && cp -n fuzz/corpus/$$f/* build-fuzz/corpus/$$f/ ; \
	    build-fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus/$$f \
	        > build-fuzz/$$f.log 2>&1 & done; wait; tail -n 12 build-fuzz/fuzz_*.log; fi

test-asan:
	@WITH_FUZZ=1 ./tools/setup-deps.sh $(TOOLS) $(TEST_TOOLS) -fsanitize=address,undefined
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_COMPILER=clang++ -DPLENWICK_SANITIZE=ON -DPLENWICK_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	./tools/run-tests.sh build-asan $(JOBS)

# The in-process recovery tests under ThreadSanitizer: the worker hands every snapshot back
# to the UI thread, which alone releases it. (The tests of separate processes stay out: the
# sanitizer cannot follow a fork, nor the toolkit's uninstrumented thread pool.)
test-tsan:
	@WITH_FUZZ=1 ./tools/setup-deps.sh
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
	    -DPLENWICK_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target test_recovery
	@scratch=$$(mktemp -d); mkdir -p "$$scratch/runtime"; chmod 700 "$$scratch/runtime"; \
	XDG_RUNTIME_DIR="$$scratch/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TSAN_OPTIONS=halt_on_error=1 \
	    ./build-tsan/tests/test_recovery --gtest_filter='RecoveryTest.*:LeftCopy.*'; status=$$?; rm -rf "$$scratch"; exit $$status

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of what make install puts in place, written to $(BUILD)/.
package: build
	cmake --build $(BUILD) --target package

# Brings translations/plenwick_en.ts up to date with the texts marked in the sources.
translations: deps
	./tools/update-translations.sh

# Paints the README's pictures again into images/, with scratch settings folders.
screenshots: build
	@mkdir -p images
	@scratch=$$(mktemp -d); mkdir -p "$$scratch/config" "$$scratch/runtime"; chmod 700 "$$scratch/runtime"; \
	XDG_CONFIG_HOME="$$scratch/config" XDG_RUNTIME_DIR="$$scratch/runtime" QT_QPA_PLATFORM=offscreen \
	    LC_ALL=C.UTF-8 PLENWICK_README_SHOTS="$(CURDIR)/images" \
	    ./$(BUILD)/tests/test_app --gtest_filter='*ReadmeScreenshot*'; status=$$?; rm -rf "$$scratch"; exit $$status

clean:
	rm -rf $(BUILD) build-fuzz build-asan build-tsan
