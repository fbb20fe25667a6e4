/* Small-model EXE: code in its own segment, then data, heap and stack in a
   second segment of 64 KB (DS = ES = SS). Both start at offset 0; the data is
   loaded right after the code, at a paragraph boundary. The MZ header is
   written by tools/mkexe from the symbols below. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

__stack_size = 0x3000;

MEMORY
{
    code (rx) : ORIGIN = 0, LENGTH = 64K
    data (rw) : ORIGIN = 0, LENGTH = 64K
}

SECTIONS
{
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    } > code
    __code_size = SIZEOF(.text);
    __data_load = ALIGN(__code_size, 16);
    __data_paras = __data_load >> 4;

    .data : AT(__data_load) {
        /* Offset 0 is the null pointer: no object may live there. */
        BYTE(0)
        *(.rodata .rodata.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
        *(.data .data.*)
        . = ALIGN(2);
    } > data

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > data

    __heap_start = __bss_end;
    __heap_end = 0x10000 - __stack_size;
    ASSERT(__heap_start <= __heap_end, "data and stack do not fit in 64 KB")

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
        *(.fini_array .fini_array.*) *(.dtors .dtors.*) *(.group)
        *(.got .got.plt .igot.plt .iplt .rel.*)
    }
}
