// Entry of the small-model EXE. DOS enters with CS:IP = code:0, SS:SP = data:FFFE
// (from our MZ header), DS = ES = PSP and AX = drive validity of the arguments.
//
//   register at entry     meaning                       kept in
//   AX                    AL/AH: drive invalid flags    entry_ax
//   DS                    PSP segment                   psp
//
// The immediate of "mov ax, data" holds the code's length in paragraphs; the
// header's one relocation (at __dos_fixup) adds the load segment to it.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov %ax, %dx
    .byte 0xB8
    .globl __dos_fixup
__dos_fixup:
    .word __data_paras
    mov %ds, %bx
    mov %ax, %ds
    mov %ax, %es
    cli
    mov %ax, %ss
    movl $0xFFFE, %esp
    sti
    cld
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    mov %bx, _ZN3sys3dos3pspE
    mov %dx, _ZN3sys3dos8entry_axE
    movl $__heap_end, _ZN3sys3dos8heap_endE
    // The critical-error handler (INT 21h 25h takes it from DS:DX).
    mov %ds, %cs:critical_ds
    push %ds
    push %cs
    pop %ds
    mov $critical_error, %dx
    mov $0x2524, %ax
    int $0x21
    pop %ds
    xorl %ebp, %ebp
    calll dos_start

// DOS calls INT 24h when a drive is not ready, write-protected or fails, and
// would ask "Abort, Retry, Fail?". The answer is always "fail" (AL = 3, DOS
// 3.1 and later): the service that met the error returns with the carry set
// and code 83, and the kind of error (DI) is kept for the message. Every
// other register is preserved. DOS restores the vector from the PSP when the
// program ends.
critical_error:
    push %ds
    mov %cs:critical_ds, %ds
    mov %di, _ZN3sys3dos14critical_errorE
    pop %ds
    mov $3, %al
    iret
critical_ds:
    .word 0

    .section .note.GNU-stack, "", @progbits
