; SRCHFLR.COM: the floor of the tree-file search on DOS, for the DOSBox
; benchmark. It does the work that the search of one tree file cannot do
; without, in as few instructions as an 8086-family CPU does it, and prints
; the same hits as ZUX -q (every hit line, CR LF after each):
;
;   SRCHFLR TREEFILE NAME       NAME a plain name: a perfect hit is a line
;                               whose last component equals NAME, a wild hit
;                               one whose last component begins with it,
;                               taken only while no perfect hit was found
;   SRCHFLR TREEFILE *LITERAL   a star and a literal tail: a wild hit is a
;                               line whose last component ends with LITERAL
;   SRCHFLR TREEFILE NAME?*     a wild hit is a line whose last component
;                               begins with NAME and is longer than it
;   SRCHFLR                     start and end without the work
;
; Case is folded for A-Z only, as the search does with case ignored. The
; pattern *LITERAL asks the matcher for the last component against *LITERAL
; and the whole line against **LITERAL; both hold exactly when the last
; component ends with LITERAL, so the floor's matcher work is one compare of
; that many bytes at the end of the last component. The pattern NAME?*
; asks it for the last component against NAME?*, which holds exactly when
; that component begins with NAME and has a byte more, and the whole line
; against *NAME?*, which then holds as well.
;
; Per block: one 32 KB read. Per line: REPNE SCASB for the line feed, the CR
; before it dropped, one trailing '/' dropped as the search's clean-up does,
; a backward REPNE SCASB for the last '/', then the folded compare, its
; first byte (for *LITERAL its last) first. Lines longer than CARRY_MAX that cross a block are cut:
; the benchmark's file has none, nor the other cases of the line reader's
; rules (Ctrl-Z, a CR inside a line, more than 127 characters), so the
; floor does not look for them.
;
; Memory (one segment, CS = DS = ES = SS):
;   100h        code and data
;   name, fold  the name folded to lower case, and per byte the bit that
;               folds a line's byte to compare with it: 20h for a letter
;               (last_name and last_fold: the same for its last byte)
;   carry       CARRY_MAX bytes: a line that crosses a block, moved to just
;               below `block` before the next read
;   block       BLOCK bytes, the file as read
;
; Registers in the line loop:
;   SI  start of the current line       DI  scan position
;   BP  end of the data in `block`      BX  end of the line
;   DX  the scan position, while DI looks for the last component
        cpu     386
        org     100h

BLOCK           equ     32768
CARRY_MAX       equ     512
NAME_MAX        equ     64
PSP_TAIL        equ     81h
CR              equ     13
LF              equ     10
STDOUT          equ     1

start:
        cld
        mov     si, PSP_TAIL
        call    skip_blanks
        cmp     al, ' '
        jb      exit                    ; no arguments: the empty start
        mov     di, file_name
        call    copy_word
        call    skip_blanks
        cmp     al, ' '
        jb      exit
        cmp     al, '*'
        jne     .name
        mov     word [compare], suffix
        inc     si
.name:  mov     di, name
        call    copy_word
        mov     cx, di
        sub     cx, name
        cmp     cx, 2                   ; NAME?*: the name, and one byte more
        jbe     .plain
        cmp     word [di - 2], '?*'
        jne     .plain
        mov     word [compare], longer
        sub     cx, 2
.plain: test    cx, cx
        jz      exit
        mov     [name_len], cx
        mov     si, name                ; fold the name once
        mov     di, fold
.fold:  mov     al, [si]
        mov     ah, al
        or      ah, 20h
        sub     ah, 'a'
        cmp     ah, 26
        mov     ah, 0
        jae     .other
        or      al, 20h
        mov     ah, 20h
.other: mov     [si], al
        mov     [di], ah
        inc     si
        inc     di
        loop    .fold
        mov     [last_name], al
        mov     [last_fold], ah

        mov     ax, 3D00h
        mov     dx, file_name
        int     21h
        jc      fail
        mov     [handle], ax

read_block:
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, BLOCK
        mov     dx, block
        int     21h
        jc      fail
        mov     si, block
        sub     si, [carry]             ; the carried line goes first
        test    ax, ax
        jz      last_line
        mov     bp, block
        add     bp, ax
        mov     di, block               ; the carried part holds no LF
scan:   mov     cx, bp
        sub     cx, di
        jz      block_end
        mov     al, LF
        repne   scasb
        jne     block_end
        lea     bx, [di - 1]
line:   cmp     byte [bx - 1], CR       ; the line is [SI, BX)
        jne     .clean
        dec     bx
.clean: mov     cx, bx
        sub     cx, si
        jbe     next_line               ; empty
        cmp     byte [bx - 1], '/'      ; one trailing '/' goes, unless the
        jne     .last                   ; line is one character or it
        cmp     cx, 1                   ; follows ':'
        je      .last
        cmp     byte [bx - 2], ':'
        je      .last
        dec     bx
        dec     cx
.last:  mov     dx, di
        lea     di, [bx - 1]            ; back from the end to the last '/'
        mov     al, '/'
        std
        repne   scasb
        cld
        lea     di, [di + 2]
        je      .comp
        mov     di, si                  ; no '/': the whole line
.comp:  mov     cx, bx                  ; the last component is [DI, BX)
        sub     cx, di
        cmp     cx, [name_len]
        jb      no_hit
        jmp     [compare]
no_hit: mov     di, dx
next_line:
        mov     si, di
        jmp     scan

; The name against the start of the last component (DI, CX bytes).
plain:  mov     al, [di]
        or      al, [fold]
        cmp     al, [name]
        jne     no_hit
        push    cx
        call    same
        pop     cx
        jne     no_hit
        cmp     cx, [name_len]
        jne     wild
        mov     byte [perfect], 1
        jmp     hit

; The name against the start of a last component longer than it.
longer: cmp     cx, [name_len]
        je      no_hit
        mov     al, [di]
        or      al, [fold]
        cmp     al, [name]
        jne     no_hit
        call    same
        jne     no_hit
        jmp     hit

; The literal tail against the end of the last component.
suffix: mov     al, [bx - 1]
        or      al, [last_fold]
        cmp     al, [last_name]
        jne     no_hit
        mov     di, bx
        sub     di, [name_len]
        call    same
        jne     no_hit
wild:   cmp     byte [perfect], 0
        jne     no_hit
hit:    mov     ah, 40h                 ; the line [SI, BX), then CR LF
        mov     cx, bx
        sub     cx, si
        push    dx
        mov     dx, si
        mov     bx, STDOUT
        int     21h
        mov     ah, 40h
        mov     cx, 2
        mov     dx, crlf
        int     21h
        pop     dx
        jmp     no_hit

block_end:
        mov     cx, bp
        sub     cx, si
        cmp     cx, CARRY_MAX
        jbe     .keep
        mov     cx, CARRY_MAX
        mov     si, bp
        sub     si, cx
.keep:  mov     [carry], cx
        mov     di, block
        sub     di, cx
        rep     movsb                   ; down: never onto bytes still to copy
        jmp     read_block

last_line:
        mov     bx, block               ; a last line without a line feed
        cmp     si, bx
        je      .close
        mov     di, bx
        mov     bp, bx
        mov     word [carry], 0
        jmp     line                    ; then scan finds no more data
.close: mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
exit:   mov     ax, 4C00h
        int     21h
fail:   mov     ax, 4C01h
        int     21h

; ZF set when the bytes at DI, folded, equal the name. Keeps BX, SI, DX.
same:
        push    si
        mov     si, name
        mov     cx, [name_len]
.next:  mov     al, [di]
        or      al, [si + fold - name]
        cmp     al, [si]
        jne     .ret
        inc     di
        inc     si
        loop    .next
        cmp     al, al                  ; all equal: ZF, which INC cleared
.ret:   pop     si
        ret

; AL = the first byte at SI that is not a blank or tab; SI points at it.
skip_blanks:
        lodsb
        cmp     al, ' '
        je      skip_blanks
        cmp     al, 9
        je      skip_blanks
        dec     si
        ret

; Copies the word at SI (up to a blank or a control character) to DI and
; ends it with NUL; DI is left at the NUL. At most NAME_MAX bytes are kept.
copy_word:
        mov     cx, NAME_MAX
.next:  lodsb
        cmp     al, ' '
        jbe     .end
        stosb
        loop    .next
        inc     si                      ; the word was cut: SI is past it
.end:   dec     si
        mov     byte [di], 0
        ret

crlf            db      CR, LF
perfect         db      0
carry           dw      0
compare         dw      plain

        section .bss
handle          resw    1
name_len        resw    1
last_name       resb    1               ; the name's last byte, and its fold bit
last_fold       resb    1
file_name       resb    NAME_MAX + 1
name            resb    NAME_MAX + 1
fold            resb    NAME_MAX + 1
                resb    CARRY_MAX
block           resb    BLOCK
