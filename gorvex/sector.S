// The boot sector image, as nasm built it, in the program's data.
    .data
    .globl gorvex_sector
gorvex_sector:
    .incbin "sector.bin"
    .if . - gorvex_sector - 512
    .error "the sector image must be 512 bytes"
    .endif

    .section .note.GNU-stack, "", @progbits
