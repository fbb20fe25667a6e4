# The unit tests built for DOS: build/dos/T<PART>.EXE (the first seven letters
# of the folder's name) from the files of tests/unit/<part>/ without the
# host-only *_host.cpp and *_fake.cpp, with our GoogleTest subset. Included
# by the DOS build after dos.mk.
GTEST_SRC := $(wildcard tests/dos/gtest/*.cpp)
dos_test_src = $(filter-out %_host.cpp %_fake.cpp,$(wildcard tests/unit/$(1)/*.cpp))
dos_test_name = T$(shell echo $(1) | cut -c1-7 | tr a-z A-Z)
DOS_TEST_SUBS := $(foreach s,$(notdir $(wildcard tests/unit/*)),$(if $(call dos_test_src,$(s)),$(s)))

# Test sources see our GoogleTest subset as <gtest/gtest.h>.
$(DOS_OBJ)/tests/unit/%.o $(DOS_OBJ)/tests/dos/gtest/%.o: DOS_CXXFLAGS += -Itests/dos/gtest

$(foreach s,$(DOS_TEST_SUBS),$(eval $(call dos_exe,$(call dos_test_name,$(s)),\
    $(call dos_objs,$(call dos_test_src,$(s)) $(ZUX_PARTS_SRC) $(GTEST_SRC)))))

dos: $(foreach s,$(DOS_TEST_SUBS),$(DOS)/$(call dos_test_name,$(s)).EXE)
