; POWEROFF.COM [n]: ends the qemu run from DOS at once.
;
; Writes n (one digit, 0 when absent) to qemu's isa-debug-exit port, which
; makes qemu exit with status 2n+1. Without that device the write does
; nothing and the CPU halts with interrupts off: the caller's time limit
; ends the run.
;
;  PSP 80h   length of the command tail
;  PSP 81h   the tail: blanks, then the digit
        cpu     8086
        org     100h

EXIT_PORT       equ     0F4h
TAIL_LENGTH     equ     80h
TAIL            equ     81h

        xor     ax, ax
        mov     cl, [TAIL_LENGTH]
        mov     si, TAIL
.skip:  or      cl, cl
        jz      .out
        lodsb
        dec     cl
        cmp     al, ' '
        je      .skip
        sub     al, '0'
        cmp     al, 9
        jbe     .out
        xor     al, al
.out:   out     EXIT_PORT, al
        cli
.halt:  hlt
        jmp     .halt
