; WALKFLR.COM: the floor of the disk scan on DOS, for the DOSBox benchmark.
; It writes the lines that ZUX -s writes for the current drive (without a
; home directory): "/", then every directory below it as /NAME/NAME, each
; before its subdirectories, siblings in the order find next returns them.
;
;   WALKFLR OUTFILE     walk the current drive, write OUTFILE (CR LF lines)
;   WALKFLR             start and end without the work
;
; One find record per level, on the stack: find first with the pattern
; "PATH/*.*" names the directory by its full path, so there is no change of
; directory and no query of the current one, and the attribute in the find
; record tells a directory, so there is no status query per entry. After a
; subdirectory's walk the level sets its own record again for find next.
;
; Memory (one segment, CS = DS = ES = SS):
;   100h        code and data
;   path        the directory being walked: "/" or "/A/B/", then the
;               entry's name or "*.*" after it
;   lines       OUT_SIZE bytes of lines not yet written
;   stack       43 bytes of find record (and 4 of registers) per level
;
; Registers in `walk`: BX  length of `path` up to and with its last '/'
;                      BP  the level's find record
        cpu     386
        org     100h

OUT_SIZE        equ     16384
PATH_MAX        equ     128
PSP_TAIL        equ     81h
CR              equ     13
LF              equ     10
FIND_ATTR       equ     16h             ; hidden, system and directories too
FIND_SIZE       equ     43
F_ATTR          equ     15h             ; offsets in the find record
F_NAME          equ     1Eh
ATTR_DIR        equ     10h

start:
        cld
        mov     si, PSP_TAIL
.skip:  lodsb
        cmp     al, ' '
        je      .skip
        jb      exit                    ; no argument: the empty start
        lea     dx, [si - 1]
.word:  lodsb
        cmp     al, ' '
        ja      .word
        mov     byte [si - 1], 0
        mov     ah, 3Ch                 ; create OUTFILE
        xor     cx, cx
        int     21h
        jc      fail
        mov     [handle], ax

        mov     byte [path], '/'
        mov     bx, 1
        call    put_line                ; the root's line: "/"
        call    walk
        call    flush
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        jc      fail
exit:   mov     ax, 4C00h
        int     21h
fail:   mov     ax, 4C01h
        int     21h

; Walks the directory path[0, BX), which ends in '/'. Keeps BX.
walk:
        push    bp
        sub     sp, FIND_SIZE + 1
        mov     bp, sp
        mov     dword [path + bx], '*.*'  ; with its NUL
        mov     ah, 1Ah
        mov     dx, bp
        int     21h
        mov     ah, 4Eh
        mov     cx, FIND_ATTR
        mov     dx, path
        int     21h
.entry: jc      .done
        test    byte [bp + F_ATTR], ATTR_DIR
        jz      .next
        lea     si, [bp + F_NAME]       ; "." and ".." are no subdirectories
        cmp     byte [si], '.'
        jne     .name
        cmp     byte [si + 1], 0
        je      .next
        cmp     word [si + 1], '.'
        je      .next
.name:  lea     di, [path + bx]         ; path + name: the line
        push    bx
.copy:  lodsb
        test    al, al
        jz      .put
        stosb
        inc     bx
        jmp     .copy
.put:   cmp     bx, PATH_MAX - 5        ; room for "/*.*" and the NUL
        jae     .skip
        call    put_line
        mov     byte [path + bx], '/'
        inc     bx
        call    walk
        mov     ah, 1Ah                 ; this level's record again
        mov     dx, bp
        int     21h
.skip:  pop     bx
.next:  mov     ah, 4Fh
        int     21h
        jmp     .entry
.done:  add     sp, FIND_SIZE + 1
        pop     bp
        ret

; Adds path[0, BX) and CR LF to the lines; writes them out when full. Keeps BX.
put_line:
        mov     cx, bx
        add     cx, 2
        mov     di, [out_len]
        add     di, cx
        cmp     di, OUT_SIZE
        jbe     .room
        push    cx
        call    flush
        pop     cx
.room:  mov     di, lines
        add     di, [out_len]
        add     [out_len], cx
        mov     si, path
        mov     cx, bx
        rep     movsb
        mov     ax, CR | LF << 8
        stosw
        ret

; Writes the buffered lines. Keeps BX.
flush:
        push    bx
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, [out_len]
        mov     dx, lines
        int     21h
        jc      fail
        cmp     ax, cx
        jne     fail
        mov     word [out_len], 0
        pop     bx
        ret

out_len         dw      0

        section .bss
handle          resw    1
path            resb    PATH_MAX + 16           ; a name may follow the longest path
lines           resb    OUT_SIZE
