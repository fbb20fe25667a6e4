; LAUNCH.COM: runs one test case inside DOSBox.
;
;   LAUNCH CASEFILE
;
; The case file holds lines (LF or CR LF):
;   1  program to run, a full path
;   2  its command tail
;   3  file for standard input   (opened for reading)
;   4  file for standard output  (created)
;   5  file for standard error   (created)
;   6  result file               (created)
;   7  where to end the child, or nothing: "FF C N", see below
;   8… the child's environment, one NAME=value a line
;
; The result file gets "exit N", "type N", "drive X" and "cwd \PATH" lines
; (exit code and termination type of function 4Dh, then the current drive
; and directory after the child ended), or one "error STEP N" line with the
; DOS error code of the step that failed.
;
; Ending the child: "FF C N" ends it right after the N-th (1 to 255) of its
; INT 21h calls of function FFh (two hex digits) returns, as a Ctrl-Break
; or a reset would in the middle of its work: the child gets no control
; again and DOS closes its files (exit code 255). For function 40h only
; writes to handles from 5 on count (files, not the standard devices);
; for any other, only calls whose name at DS:DX ends in the character C
; (upper case for a letter), or every call when C is "*".
;
; Memory (one segment, CS = DS = ES = SS):
;   100h        code and data
;   casebuf     the case file, split into NUL-terminated lines in place
;   envbuf      the child's environment, paragraph aligned
;   stack_top   end of the program: memory is shrunk to here before the exec
        cpu     8086
        org     100h

CASE_MAX        equ     16384
ENV_MAX         equ     16384
LINES           equ     7
PSP_TAIL        equ     80h
PSP_FCB1        equ     5Ch
PSP_FCB2        equ     6Ch

start:
        mov     sp, stack_top
        mov     ah, 4Ah                 ; keep only what we use
        mov     bx, stack_top + 15
        mov     cl, 4
        shr     bx, cl
        int     21h

        ; the case file name: the first word of our command tail
        mov     si, PSP_TAIL + 1
.skip:  lodsb
        cmp     al, ' '
        je      .skip
        cmp     al, 9
        je      .skip
        lea     dx, [si - 1]
.word:  cmp     al, ' '
        jbe     .wend
        lodsb
        jmp     .word
.wend:  mov     byte [si - 1], 0

        mov     ax, 3D00h
        int     21h
        mov     cx, 'ca'
        jc      fail
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, CASE_MAX - 1
        mov     dx, casebuf
        int     21h
        mov     cx, 'rd'
        jc      fail
        mov     di, ax
        mov     byte [casebuf + di], 0
        mov     ah, 3Eh
        int     21h

        ; lines 1..6 into the table, the rest into the environment
        mov     si, casebuf
        mov     bx, line
.lines: mov     [bx], si
        call    cut_line
        add     bx, 2
        cmp     bx, line + 2 * LINES
        jb      .lines

        call    env_segment
        mov     [param_env], ax
        mov     di, envbuf
.env:   cmp     byte [si], 0
        je      .envend
        mov     dx, si
        call    cut_line
        push    si
        mov     si, dx
        cmp     byte [si], 0
        je      .envnext                ; a blank line adds nothing
.copy:  cmp     di, envbuf + ENV_MAX - 2
        jae     .envnext
        lodsb
        stosb
        or      al, al
        jnz     .copy
.envnext:
        pop     si
        jmp     .env
.envend:
        xor     ax, ax
        stosw                           ; end of the block (and an empty one)

        ; the child's command tail: length, text, CR
        mov     si, [line + 2]
        mov     di, tail + 1
        xor     cx, cx
.tail:  lodsb
        or      al, al
        jz      .tend
        cmp     cx, 126
        jae     .tend
        stosb
        inc     cx
        jmp     .tail
.tend:  mov     byte [di], 13
        mov     [tail], cl

        ; the two default FCBs, filled from the tail as COMMAND.COM does
        mov     si, tail + 1
        mov     di, fcb1
        mov     ax, 2901h
        int     21h
        mov     di, fcb2
        mov     ax, 2901h
        int     21h

        ; standard handles onto the case's files
        mov     dx, [line + 4]
        mov     ax, 3D00h
        xor     bx, bx
        call    redirect
        mov     cx, 'in'
        jc      fail
        mov     dx, [line + 6]
        mov     bx, 1
        call    redirect_new
        mov     cx, 'ou'
        jc      fail
        mov     dx, [line + 8]
        mov     bx, 2
        call    redirect_new
        mov     cx, 'er'
        jc      fail

        mov     [param_tail + 2], cs
        mov     [param_fcb1 + 2], cs
        mov     [param_fcb2 + 2], cs
        call    arm_cut
        mov     [saved_sp], sp
        mov     dx, [line]
        mov     bx, param
        mov     ax, 4B00h
        int     21h
        cli
        mov     bx, cs
        mov     ss, bx
        mov     sp, [cs:saved_sp]
        sti
        mov     ds, bx
        mov     es, bx
        cld
        pushf
        push    ax
        call    disarm_cut
        pop     ax
        popf
        jnc     .ran
        push    ax
        call    restore
        pop     ax
        mov     cx, 'ex'
        jmp     fail
.ran:
        call    restore
        mov     ah, 4Dh
        int     21h
        mov     [status], ax

        mov     di, text
        mov     si, s_exit
        call    puts
        mov     al, [status]
        call    putnum
        mov     si, s_type
        call    puts
        mov     al, [status + 1]
        call    putnum
        mov     si, s_drive
        call    puts
        mov     ah, 19h
        int     21h
        add     al, 'A'
        stosb
        mov     si, s_cwd
        call    puts
        mov     al, '\'
        stosb
        mov     si, di
        mov     ah, 47h
        xor     dl, dl
        int     21h
        mov     di, si
        xor     al, al
        mov     cx, 80
        repne   scasb
        dec     di
        mov     si, s_eol
        call    puts
        jmp     write_result

; CX = two letters naming the step, AX = DOS error code.
fail:
        push    ax
        mov     di, text
        mov     si, s_error
        call    puts
        mov     al, ch
        stosb
        mov     al, cl
        stosb
        mov     al, ' '
        stosb
        pop     ax
        call    putnum
        mov     si, s_eol
        call    puts

; writes text..DI to the result file and ends
write_result:
        mov     dx, [line + 10]
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .out
        mov     bx, ax
        mov     cx, di
        sub     cx, text
        mov     dx, text
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.out:   mov     ax, 4C00h
        int     21h

; Hooks INT 21h when line 7 says where to end the child.
arm_cut:
        mov     si, [line + 12]
        cmp     byte [si], 0
        je      .ret
        call    hex_digit
        mov     ah, al
        mov     cl, 4
        shl     ah, cl
        call    hex_digit
        or      al, ah
        mov     [cut_fn], al
        inc     si
        lodsb
        mov     [cut_char], al
        inc     si
        xor     ax, ax
.count: mov     bl, [si]
        sub     bl, '0'
        cmp     bl, 9
        ja      .counted
        mov     bh, 10
        mul     bh
        add     al, bl
        inc     si
        jmp     .count
.counted:
        mov     [cut_left], al
        mov     ax, 3521h
        int     21h
        mov     [old21], bx
        mov     [old21 + 2], es
        push    ds
        pop     es
        mov     dx, cut_hook
        mov     ax, 2521h
        int     21h
        mov     byte [cut_armed], 1
.ret:   ret

; The hex digit at SI into AL, SI past it.
hex_digit:
        lodsb
        cmp     al, '9'
        ja      .letter
        sub     al, '0'
        ret
.letter:
        and     al, 0DFh                ; either case
        sub     al, 'A' - 10
        ret

disarm_cut:
        cmp     byte [cut_armed], 0
        je      .ret
        push    ds
        lds     dx, [old21]
        mov     ax, 2521h
        int     21h
        pop     ds
        mov     byte [cut_armed], 0
.ret:   ret

; INT 21h while the child runs: counts the calls that line 7 names, and
; ends the child when the last of them has returned.
cut_hook:
        cmp     ah, [cs:cut_fn]
        jne     .chain
        cmp     ah, 40h
        jne     .name
        cmp     bx, 5
        jb      .chain
        jmp     .count
.name:  cmp     byte [cs:cut_char], '*'
        je      .count
        push    ax
        push    si
        mov     si, dx
.end:   cmp     byte [si], 0
        je      .last
        inc     si
        jmp     .end
.last:  mov     al, [si - 1]
        cmp     al, 'a'
        jb      .cmp
        cmp     al, 'z'
        ja      .cmp
        sub     al, 'a' - 'A'
.cmp:   cmp     al, [cs:cut_char]
        pop     si
        pop     ax
        jne     .chain
.count: dec     byte [cs:cut_left]
        jnz     .chain
        pushf
        call    far [cs:old21]
        mov     ax, 4CFFh
        int     21h
.chain: jmp     far [cs:old21]

; Ends the line at SI with a NUL (dropping a CR before the LF) and leaves SI
; at the next line; at the end of the buffer SI stays on the final NUL.
cut_line:
        push    ax
.scan:  mov     al, [si]
        or      al, al
        jz      .done
        inc     si
        cmp     al, 10
        je      .lf
        cmp     al, 13
        jne     .scan
        mov     byte [si - 1], 0
        jmp     .scan
.lf:    mov     byte [si - 1], 0
.done:  pop     ax
        ret

; AX = segment of envbuf
env_segment:
        mov     ax, envbuf
        mov     cl, 4
        shr     ax, cl
        mov     cx, cs
        add     ax, cx
        ret

; Opens DX (AX = open function) and puts it on handle BX, saving the old one.
; CF on failure, AX the error.
redirect_new:
        mov     ax, 3C00h
        xor     cx, cx
redirect:
        push    bx
        push    ax
        mov     ah, 45h                 ; keep the old handle
        int     21h
        mov     di, bx
        shl     di, 1
        mov     [saved + di], ax
        pop     ax
        int     21h
        pop     cx
        jc      .ret
        mov     bx, ax
        mov     ah, 46h
        int     21h
        pushf
        mov     ah, 3Eh
        int     21h
        popf
.ret:   ret

; Puts the saved handles back on 0, 1 and 2.
restore:
        xor     cx, cx
.next:  mov     di, cx
        shl     di, 1
        mov     bx, [saved + di]
        or      bx, bx
        jz      .skip
        mov     ah, 46h
        int     21h
        mov     ah, 3Eh
        int     21h
.skip:  inc     cx
        cmp     cx, 3
        jb      .next
        ret

; Copies the NUL-terminated SI to DI (without the NUL).
puts:   lodsb
        or      al, al
        jz      .ret
        stosb
        jmp     puts
.ret:   ret

; Writes AL in decimal at DI.
putnum:
        xor     ah, ah
        mov     bl, 100
        div     bl
        or      al, al
        jz      .tens
        add     al, '0'
        stosb
        mov     al, ah
        xor     ah, ah
        mov     bl, 10
        div     bl
        jmp     .both
.tens:  mov     al, ah
        xor     ah, ah
        mov     bl, 10
        div     bl
        or      al, al
        jz      .ones
.both:  add     al, '0'
        stosb
.ones:  mov     al, ah
        add     al, '0'
        stosb
        ret

s_exit  db      'exit ', 0
s_type  db      13, 10, 'type ', 0
s_drive db      13, 10, 'drive ', 0
s_cwd   db      13, 10, 'cwd ', 0
s_eol   db      13, 10, 0
s_error db      'error ', 0

param:
param_env       dw      0
param_tail      dw      tail, 0
param_fcb1      dw      fcb1, 0
param_fcb2      dw      fcb2, 0

saved   dw      0, 0, 0
old21   dd      0
cut_fn  db      0
cut_char db     0
cut_left db     0
cut_armed db    0
fcb1    times 37 db 0
fcb2    times 37 db 0

        section .bss
        alignb  2
line    resw    LINES
saved_sp resw   1
status  resw    1
tail    resb    128
text    resb    256
casebuf resb    CASE_MAX
        alignb  16
envbuf  resb    ENV_MAX
        resb    1024
stack_top:
