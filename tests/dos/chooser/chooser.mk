# CHOOSER.EXE: the full-screen chooser on the real screen, for
# tests/dos/cases/zux_chooser.py. Included by the DOS build after dos.mk.
CHOOSER_SRC := $(wildcard tests/dos/chooser/*.cpp zux/display/*.cpp zux/zorq/*.cpp)

$(eval $(call dos_exe,CHOOSER,$(call dos_objs,$(CHOOSER_SRC))))

dos: $(DOS)/CHOOSER.EXE
