# The two commands of the README; everything else is CMake and CTest.
BUILD      ?= build
RUN_DIR    := $(BUILD)/run
TEST_DIR   := $(BUILD)/test
SCRATCH    := $(BUILD)/scratch
SAMPLE     := SAMPLE.CHN
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# Installs the Debian packages a step needs when some are missing (scripts/deps).
DEPS       := sh scripts/deps install

.PHONY: run test bench build deb clean fuzz format-check clang-configure clang-check tidy

build:
	@$(DEPS) build
	cmake -S . -B $(RUN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(RUN_DIR) -j $(JOBS)

# Started from a scratch directory, so clock.dat and the emulated radio stay out of the sources.
# A first run finds the sample channel file there, ready for F3; later runs keep the user's copy.
run: build
	mkdir -p $(SCRATCH)
	test -e $(SCRATCH)/$(SAMPLE) || cp $(RUN_DIR)/bin/$(SAMPLE) $(SCRATCH)/$(SAMPLE)
	cd $(SCRATCH) && exec $(abspath $(RUN_DIR))/bin/radioprog --lpt1=emulator:$(abspath $(SCRATCH))/radio.eep $(ARGS)

test:
	@$(DEPS) build test
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DRADIOPROG_TESTS=ON -DRADIOPROG_SANITIZE=ON -DRADIOPROG_WERROR=ON >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 120

bench:
	@$(DEPS) build
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DRADIOPROG_BENCH=ON >/dev/null
	cmake --build $(BUILD)/bench -j $(JOBS)
	cd $(BUILD)/bench && for b in bin/bench_*; do echo "== $$b"; ./$$b; done

# The Debian package of a release build, left in $(BUILD)/ for dpkg -i.
deb:
	@$(DEPS) build deb
	cmake -S . -B $(BUILD)/deb -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/deb -j $(JOBS)
	cd $(BUILD)/deb && cpack -G DEB
	mv $(BUILD)/deb/radioprog_*.deb $(BUILD)/

clean:
	rm -rf $(BUILD)

# The libFuzzer targets of tests/fuzz, built with clang, each run for
# FUZZ_SECONDS on a copy of its seeds.
FUZZ_SECONDS ?= 30
fuzz:
	@$(DEPS) build fuzz
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DRADIOPROG_FUZZ=ON >/dev/null
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_targets
	sh tests/fuzz/run.sh $(abspath $(BUILD)/fuzz) $(FUZZ_SECONDS)

# Every source as .clang-format has it.
format-check:
	@$(DEPS) test
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Everything (programs, tests, benchmarks, the fuzz targets' sources) built
# by clang++ as well, shadowed names refused too, in a directory of its own;
# its compile database is what clang-tidy reads.
CLANG_DIR := $(BUILD)/clang
clang-configure:
	@$(DEPS) build test lint
	cmake -S . -B $(CLANG_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Wshadow \
	  -DRADIOPROG_TESTS=ON -DRADIOPROG_BENCH=ON -DRADIOPROG_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

clang-check: clang-configure
	cmake --build $(CLANG_DIR) -j $(JOBS) --target all fuzz_sources

# The checks of .clang-tidy over every source of the clang build (the
# project's own: nothing else is compiled); a finding fails.
tidy: clang-configure
	run-clang-tidy -p $(CLANG_DIR) -j $(JOBS) -quiet >$(CLANG_DIR)/tidy.log 2>&1 \
	  || { sed 's/\x1b\[[0-9;]*m//g' $(CLANG_DIR)/tidy.log | grep -v '^clang-tidy\|^[0-9]* warnings\? generated'; exit 1; }
