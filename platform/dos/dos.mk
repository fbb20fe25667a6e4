# The DOS build: ZUX.EXE (small model: code in one segment, data, heap and
# stack in a second one of 64 KB), GORVEX.COM (tiny model), one unit-test
# program per subsystem of tests/unit (T<first 7 letters>.EXE), the runtime
# proof program and the test launcher. Sources are found by globbing, so new
# files need no change here.

BUILD ?= build
DOS := $(BUILD)/dos
DOS_OBJ := $(DOS)/obj

DOS_CXX := g++
# The code flags hold at compile and at link time: the objects carry the
# compiler's intermediate form, and the link compiles them as one program
# (link-time optimisation), so the compiler drives the linker. For size: no
# 16-byte stack alignment and no frame pointer, which this target keeps
# unless told, arguments in registers, the callee popping the arguments that
# still go on the stack, small functions left as calls and switches as compare
# chains rather than tables; data aligned as its type needs, not arrays to 16
# bytes (the buffers that string instructions sweep ask for their alignment).
DOS_CODEFLAGS := -m16 -march=i386 -Os -mpreferred-stack-boundary=2 -fomit-frame-pointer -mregparm=3 -mrtd -fipa-pta \
    -fno-inline-small-functions -fno-tree-switch-conversion -fno-jump-tables \
    -flto -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-asynchronous-unwind-tables -nostdlib \
    -fno-threadsafe-statics -fno-use-cxa-atexit -fcheck-new -malign-data=abi -ffunction-sections -fdata-sections
DOS_CXXFLAGS := $(DOS_CODEFLAGS) -std=c++17 -DSYS_DOS -Wall -Wextra -I. -MMD -MP
DOS_LD := $(DOS_CXX) $(DOS_CODEFLAGS) -no-pie -static -Wl,--build-id=none,--gc-sections,--orphan-handling=error
MKEXE := $(DOS)/mkexe

dos_objs = $(patsubst %,$(DOS_OBJ)/%.o,$(basename $(1)))

DOS_SYS_SRC := $(wildcard platform/common/*.cpp platform/dos/*.cpp)
DOS_LIBSYS := $(DOS)/libsys.a
ZUX_ALL_SRC := $(shell find zux -name '*.cpp' | sort)
ZUX_MAIN_SRC := zux/driver/main.cpp
ZUX_PARTS_SRC := $(filter-out $(ZUX_MAIN_SRC),$(ZUX_ALL_SRC))
GORVEX_SRC := $(wildcard gorvex/*.cpp gorvex/*.S)
START_EXE := $(DOS_OBJ)/platform/dos/start_exe.o
START_COM := $(DOS_OBJ)/platform/dos/start_com.o

# The programs; the test programs add themselves to `dos` from the test
# folders' own makefiles, which the sources in the package leave out.
DOS_PROGRAMS := $(DOS)/ZUX.EXE $(DOS)/GORVEX.COM

.PHONY: dos
dos: $(DOS_PROGRAMS)
	@for f in ZUX.EXE GORVEX.COM; do echo "$$f: $$(stat -c %s $(DOS)/$$f) bytes"; done

# The objects depend on this file, which holds their flags.
$(DOS_OBJ)/%.o: %.cpp platform/dos/dos.mk
	@mkdir -p $(@D)
	@echo "  CXX  $<"
	@$(DOS_CXX) $(DOS_CXXFLAGS) -c -o $@ $<

$(DOS_OBJ)/%.o: %.S platform/dos/dos.mk
	@mkdir -p $(@D)
	@echo "  CXX  $<"
	@$(DOS_CXX) $(DOS_CXXFLAGS) -I$(BUILD)/boot -c -o $@ $<

# -Oz for the cold code (options, messages, maintenance, the list). -Os stays
# where -Oz costs time: on the search's path (the search itself, which takes
# most lines in place and leaves the line reader a block's first line and the
# odd ones, the matcher and the stdio and string routines under them, far
# memory for its matches) and the scan's (the scanner and the directory
# calls); and where -Oz makes the code larger: the data files' opening and
# rewriting.
DOS_OS_SRC := zux/match/search.cpp zux/match/wildmatch.cpp \
    platform/common/string.cpp platform/common/stdio.cpp platform/dos/raw.cpp \
    zux/database/scanner.cpp zux/database/direnum.cpp zux/database/datafile.cpp \
    platform/dos/dirs.cpp platform/dos/far.cpp platform/common/farheap.cpp
$(call dos_objs,$(filter-out $(DOS_OS_SRC),$(ZUX_ALL_SRC) $(DOS_SYS_SRC))): DOS_CXXFLAGS += -Oz

# Passes that cost zux more bytes than they save it time, left out: the
# combining of instructions that their operands make costly, loop invariants
# moved out, loop headers copied, final values of loops worked out, the
# prologue moved into the paths that need it, registers saved around calls.
# They stay for the scanner, which they make 3 % faster, and for the platform
# files where they make GORVEX.COM smaller.
DOS_SCAN_SRC := zux/database/scanner.cpp zux/database/direnum.cpp
DOS_SIZE_SYS_SRC := platform/common/format.cpp platform/common/stdio.cpp platform/common/string.cpp platform/dos/heap.cpp \
    platform/dos/process.cpp
$(call dos_objs,$(filter-out $(DOS_SCAN_SRC),$(ZUX_ALL_SRC) $(DOS_SIZE_SYS_SRC))): DOS_CXXFLAGS += \
    -fno-expensive-optimizations -fno-tree-loop-im -fno-tree-ch -fno-tree-scev-cprop -fno-shrink-wrap -fno-caller-saves

# The platform is an archive, so that a program takes only the pieces it uses.
$(DOS_LIBSYS): $(call dos_objs,$(DOS_SYS_SRC))
	@rm -f $@
	@echo "  AR   $@"
	@gcc-ar rcs $@ $^

$(MKEXE): platform/dos/tools/mkexe.cpp
	@mkdir -p $(@D)
	@echo "  HOST $@"
	@g++ -O2 -Wall -Wextra -o $@ $<

# dos_exe NAME, OBJECTS: $(DOS)/NAME.EXE from the objects, the platform and the startup.
define dos_exe
$(DOS)/$(1).EXE: $(START_EXE) $(2) $(DOS_LIBSYS) platform/dos/exe.ld $(MKEXE)
	@echo "  LINK $$@"
	@$(DOS_LD) -T platform/dos/exe.ld -Wl,-Map=$(DOS)/$(1).map -o $(DOS)/$(1).elf $(START_EXE) $(2) $(DOS_LIBSYS)
	@objcopy -O binary $(DOS)/$(1).elf $(DOS)/$(1).bin
	@$(MKEXE) $(DOS)/$(1).elf $(DOS)/$(1).bin $$@
endef

$(eval $(call dos_exe,ZUX,$(call dos_objs,$(ZUX_ALL_SRC))))

$(DOS)/GORVEX.COM: $(START_COM) $(call dos_objs,$(GORVEX_SRC)) $(DOS_LIBSYS) platform/dos/com.ld
	@echo "  LINK $@"
	@$(DOS_LD) -Wl,--no-warn-rwx-segments -T platform/dos/com.ld -Wl,-Map=$(DOS)/GORVEX.map -o $(DOS)/GORVEX.elf \
	    $(START_COM) $(call dos_objs,$(GORVEX_SRC)) $(DOS_LIBSYS)
	@objcopy -O binary $(DOS)/GORVEX.elf $@

# gorvex runs once and reads its data a few times: its data is packed to the
# alignment of its types (not to 16 bytes for every array), for size.
$(call dos_objs,$(GORVEX_SRC)): DOS_CXXFLAGS += -malign-data=abi

# Assembly of GORVEX may include the sector image (.incbin "sector.bin").
$(call dos_objs,$(filter %.S,$(GORVEX_SRC))): $(BUILD)/boot/sector.bin

# nasm_com NAME, SOURCE: $(DOS)/NAME.COM assembled from one nasm file.
define nasm_com
$(DOS)/$(1).COM: $(2)
	@mkdir -p $$(@D)
	@echo "  NASM $$<"
	@nasm -f bin -o $$@ $$<
endef

-include $(shell find $(DOS_OBJ) -name '*.d' 2>/dev/null)
