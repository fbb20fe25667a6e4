; MARK.COM text: writes the text and CR LF to qemu's debug console, where
; the runner reads how far a batch got.
;
;  PSP 80h   length of the command tail
;  PSP 81h   the tail; leading blanks are skipped
        cpu     8086
        org     100h

DEBUGCON        equ     0E9h
TAIL_LENGTH     equ     80h
TAIL            equ     81h

        mov     cl, [TAIL_LENGTH]
        xor     ch, ch
        mov     si, TAIL
.skip:  jcxz    .end
        cmp     byte [si], ' '
        jne     .text
        inc     si
        dec     cx
        jmp     .skip
.text:  lodsb
        out     DEBUGCON, al
        loop    .text
.end:   mov     al, 13
        out     DEBUGCON, al
        mov     al, 10
        out     DEBUGCON, al
        mov     ax, 4C00h
        int     21h
