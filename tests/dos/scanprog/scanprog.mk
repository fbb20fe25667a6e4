# SCANPROG.EXE: the scanner and the make/remove operations on real DOS
# drives, for tests/dos/cases/zux_scan*.py and zux_mkrm*.py. Included by the
# DOS build after dos.mk.
SCANPROG_SRC := tests/dos/scanprog/main.cpp $(ZUX_PARTS_SRC)

$(eval $(call dos_exe,SCANPROG,$(call dos_objs,$(SCANPROG_SRC))))

dos: $(DOS)/SCANPROG.EXE
