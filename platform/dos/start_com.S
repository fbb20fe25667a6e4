// Entry of the .COM program: CS = DS = ES = SS = PSP, IP = 100h, SP at the top
// of the memory DOS gave (FFFEh when it is 64 KB), AX = drive validity of the
// arguments (AL for the first, AH for the second; FFh names a missing drive).
// The heap ends __stack_size bytes below the initial SP. The critical-error
// handler is installed, as for every DOS program.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov %ax, %dx
    cld
    movzwl %sp, %esp
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    mov %ds, _ZN3sys3dos3pspE
    mov %dx, _ZN3sys3dos8entry_axE
    movl %esp, %eax
    subl $__stack_size, %eax
    movl %eax, _ZN3sys3dos8heap_endE
    call install_critical_handler
    xorl %ebp, %ebp
    calll dos_start_com

#include "platform/dos/critical.inc"

    .section .note.GNU-stack, "", @progbits
