# zux and gorvex: the top-level build.
#   make demo    build everything and show ZUX.EXE at work in DOSBox
#   make test    build everything and run every test
#   make bench   the benchmarks (not part of make test)

BUILD := build
HOST := $(BUILD)/host
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup host dos boot test test-host test-dos test-boot demo bench clean

all: host dos boot

# Tools the builds and tests need, by the Debian package that brings them.
PACKAGES := g++ cmake make python3 libgtest-dev libbenchmark-dev nasm dosbox \
            qemu-system-x86 mtools dosfstools nodejs npm

setup:
	@sh tests/setup.sh $(PACKAGES)

host:
	@cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(HOST) -j $(JOBS)

boot: $(BUILD)/boot/sector.bin

$(BUILD)/boot/sector.bin: $(wildcard gorvex/boot/*.asm gorvex/boot/*.inc)
	@mkdir -p $(@D)
	nasm -f bin -I gorvex/boot/ -o $@ gorvex/boot/sector.asm
	@echo "sector image: $$(stat -c %s $@) bytes"

-include platform/dos/dos.mk
# Extra DOS test programs: tests/dos/<name>/<name>.mk, with the rules of dos.mk.
-include $(wildcard tests/dos/*/*.mk)
-include tests/bench/dos.mk

test: setup
	@$(MAKE) --no-print-directory all
	@python3 tests/run_all.py --build $(BUILD)

test-host: host
	@ctest --test-dir $(HOST) -j $(JOBS) --output-on-failure

test-dos: dos boot
	@python3 tests/dos/run_tests.py --build $(BUILD)

test-boot: boot
	@python3 tests/boot/run_tests.py --build $(BUILD)

demo: setup
	@$(MAKE) --no-print-directory all
	@python3 tests/dos/demo.py --build $(BUILD)

bench: setup host dos
	@python3 tests/bench/run.py --build $(BUILD)

clean:
	rm -rf $(BUILD)
