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
    call install_critical_handler
    xorl %ebp, %ebp
    calll dos_start

#include "platform/dos/critical.inc"

    .section .note.GNU-stack, "", @progbits
