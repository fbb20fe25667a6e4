; gorvex boot sector: finds XBOOT.SYS and the kernel in a FAT12/FAT16 root
; directory, loads their first sectors and hands over to one of them.
;
; Build: nasm -f bin -o build/boot/sector.bin gorvex/boot/sector.asm (512 bytes)
;
; Memory map (segment 0 throughout)
; ---------------------------------------------------------------------------
;  address  bytes  content
;  0x0078       4  diskette-parameter-table vector (INT 1Eh), only read
;  0x0500     512  directory buffer while the kernel entry is not found
;  0x0700     512  directory buffer once the kernel entry is found, so that
;                  the entry at 0x05xx stays intact
;  0x0700    1536  kernel's first three sectors, entered at 0070:0000
;  0x7BF4       8  stack at hand-over, from the top: 0x0078, 0x0000 (address
;                  of the INT 1Eh vector), its offset and segment at start-up
;  0x7BFC       4  first sector of the data area, low word first
;  0x7C00     512  this sector; BP = 0x7C00, fields are read as [bp + X]
;  0x7C50       4  next root-directory sector   } these overlay start-up
;  0x7C54       2  kernel entry address, 0=none } code that has run before
;  0x7C56       2  secondary loader's cluster   } they are first written
;  0x7E00     512  secondary loader's first sector; byte 0x7E02 is the
;                  loaded mark; "XB" at 0x7E02 selects its entry at 0x7E04,
;                  an "MZ" kernel its entry at 0x7E06
;
; Register contract
; ---------------------------------------------------------------------------
;  all entries      DS = ES = 0; BP = 0x7C00 except for entry 1
;  entries 1,2,5-7  also SS = 0: their [bp + X] addresses go through SS
;  entry 1 restart   rescans the root directory, keeps the loaded mark
;  entry 2 continue  kernel test, load and start, from the scan's storage
;  entry 3 print     BX = NUL-terminated string
;  entry 4 read one  CX, DH, DL as for INT 13h AH=02h; into ES:BX
;  entry 5 sector    DX:AX = logical sector -> CX, DH, DL = drive
;  entry 6 cluster   AX = cluster           -> CX, DH, DL = drive
;  entry 7 cluster   AX = cluster, CL = count; into ES:BX
;  Entry 4 clobbers AX and SI, entry 7 AX, CX, DX and SI; both go to the
;  failure path after the third failed attempt. Entries 5 and 6 clobber AX,
;  entry 3 AX, BX and SI. Entry 2 sets SP for the kernel itself, so it may be
;  reached by a call.
;
;  kernel  0070:0000  CH = media, DL = drive, AX:BX = data-area start,
;                     DI = kernel cluster, DS = ES = SS = 0, BP = 0x7C00,
;                     SP = 0x7BF4
;  loader  0000:7E04  DI = loader cluster ("XB" loader, after the scan)
;          0000:7E06  DI = kernel entry address (kernel begins with "MZ")

        cpu     8086
        org     0x7C00

SECTOR          equ     0x7C00
DPT_VECTOR      equ     0x1E * 4
DIR_BUFFER      equ     0x0500
KERNEL_BUFFER   equ     0x0700
KERNEL_SEGMENT  equ     KERNEL_BUFFER >> 4
KERNEL_SECTORS  equ     3
STACK_TOP       equ     SECTOR - 4
HANDOVER_SP     equ     STACK_TOP - 8
LOADER_BUFFER   equ     0x7E00
LOADED_MARK     equ     LOADER_BUFFER + 2
LOADER_SIG      equ     LOADER_BUFFER + 2
LOADER_XB_ENTRY equ     LOADER_BUFFER + 4
LOADER_MZ_ENTRY equ     LOADER_BUFFER + 6

; parameter block and working storage, relative to BP = SECTOR
BPS             equ     0x0B
SPC             equ     0x0D
RESERVED        equ     0x0E
NFATS           equ     0x10
ROOT_ENTRIES    equ     0x11
MEDIA           equ     0x15
SPF             equ     0x16
SPT             equ     0x18
HEADS           equ     0x1A
HIDDEN          equ     0x1C
DRIVE           equ     0x24
NEXT_ROOT       equ     0x50
KERNEL_ENTRY    equ     0x54
LOADER_CLUSTER  equ     0x56
DATA_START      equ     STACK_TOP - SECTOR

; directory entry
DIR_NAME_LEN    equ     11
DIR_ATTR        equ     0x0B
DIR_CLUSTER     equ     0x1A
DIR_ENTRY_SIZE  equ     32
ATTR_SKIP       equ     0x08 | 0x10             ; volume label, directory

READ_ATTEMPTS   equ     3
SECTOR_SIZE     equ     512
EXT_SIG_MARK    equ     0x29

; layout of the sector (offsets): gorvex/image.h and the tests check theirs
; against these
AT_OEM          equ     0x003                   ; what gorvex keeps of the drive's
AT_PARAMS       equ     0x00B                   ; sector: its OEM name and its
AT_PARAMS_SHORT equ     0x01E                   ; parameters, which end here without
AT_PROGRAM      equ     0x03E                   ; the extended signature, here with it
AT_TOTAL16      equ     0x013
AT_TOTAL32      equ     0x020
AT_EXT_SIG      equ     0x026
AT_FS_DIGIT     equ     0x03A                   ; the '2' of "FAT12   "
AT_MESSAGE      equ     0x1CC
AT_SERVICES     equ     0x1DA
AT_SLOT_LOADER  equ     0x1E8
AT_SLOT_KERNEL  equ     0x1F3
AT_SIGNATURE    equ     0x1FE

; fails the build when LABEL does not lie at OFFSET of the sector
%macro must_be_at 2
  %if %1 - $$ != %2
    %error %1 is at offset %eval(%1 - $$), not at %eval(%2)
  %endif
%endmacro

        jmp     short start
        nop
oem:
        db      "VERNOLAX"
params:
        dw      512                             ; bytes per sector
        db      1                               ; sectors per cluster
        dw      1                               ; reserved sectors
        db      2                               ; FATs
        dw      224                             ; root entries
total16:
        dw      2880                            ; total sectors
        db      0xF0                            ; media
        dw      9                               ; sectors per FAT
        dw      18                              ; sectors per track
        dw      2                               ; heads
hidden:
        dd      0                               ; hidden sectors
total32:
        dd      0                               ; total sectors (32-bit)
        db      0x00                            ; drive number
        db      0
ext_sig:
        db      EXT_SIG_MARK                    ; extended boot signature
        dd      0                               ; serial number
        db      "Tarkosin   "
fs_type:
        db      "FAT12   "

start:
        cli
        xor     ax, ax
        mov     ss, ax
        mov     sp, STACK_TOP
        sti
        mov     ds, ax
        mov     es, ax
        mov     bp, SECTOR
        push    word [DPT_VECTOR + 2]
        push    word [DPT_VECTOR]
        push    ax
        mov     al, DPT_VECTOR
        push    ax
startup_end:
        mov     [LOADED_MARK], ah
        mov     dl, [bp + DRIVE]
        int     0x13                            ; AH = 0: reset

restart:
        cld
        mov     bp, SECTOR
        xor     ax, ax
        mov     [bp + KERNEL_ENTRY], ax
        mov     al, [bp + NFATS]
        mul     word [bp + SPF]
        add     ax, [bp + RESERVED]
        adc     dx, byte 0
        add     ax, [bp + HIDDEN]
        adc     dx, [bp + HIDDEN + 2]
        mov     [bp + NEXT_ROOT], ax
        mov     [bp + NEXT_ROOT + 2], dx
        push    dx
        push    ax
        call    entries_per_sector
        xchg    ax, cx
        mov     ax, [bp + ROOT_ENTRIES]
        xor     dx, dx
        div     cx                              ; AX = root-directory sectors
        pop     cx
        pop     dx
        add     cx, ax
        adc     dx, byte 0
        mov     [bp + DATA_START], cx
        mov     [bp + DATA_START + 2], dx

; Every entry of every root sector is looked at: no stop at a free entry.
scan_sector:                                    ; AX = sectors left
        dec     ax
        js      scan_done
        push    ax
        mov     bx, DIR_BUFFER
        cmp     word [bp + KERNEL_ENTRY], byte 0
        je      .read
        mov     bx, KERNEL_BUFFER               ; keep the found entry intact
.read:
        mov     ax, [bp + NEXT_ROOT]
        mov     dx, [bp + NEXT_ROOT + 2]
        call    sector_chs
        call    read_one
        add     word [bp + NEXT_ROOT], byte 1
        adc     word [bp + NEXT_ROOT + 2], byte 0
        call    entries_per_sector
        xchg    ax, dx                          ; DX = entries left
.entry:
        test    byte [bx + DIR_ATTR], ATTR_SKIP
        jnz     .next
        cmp     byte [LOADED_MARK], 0
        jne     .kernel
        mov     di, slot_loader
        call    name_equal
        jne     .kernel
        push    bx
        push    dx
        mov     ax, [bx + DIR_CLUSTER]
        mov     [bp + LOADER_CLUSTER], ax
        mov     bx, LOADER_BUFFER
        mov     cl, 1
        call    read_cluster                    ; sets the loaded mark
        pop     dx
        pop     bx
.kernel:
        cmp     word [bp + KERNEL_ENTRY], byte 0
        jne     .next
        mov     di, slot_kernel
        call    name_equal
        jne     .next
        mov     [bp + KERNEL_ENTRY], bx
.next:
        add     bx, byte DIR_ENTRY_SIZE
        dec     dx
        jnz     .entry
        pop     ax
        jmp     short scan_sector

scan_done:
        cmp     word [LOADER_SIG], "XB"
        jne     continue
        mov     di, [bp + LOADER_CLUSTER]
        jmp     LOADER_XB_ENTRY

continue:
        mov     bx, [bp + KERNEL_ENTRY]
        test    bx, bx
        jz      fail
        mov     ax, [bx + DIR_CLUSTER]
        push    ax
        mov     bx, KERNEL_BUFFER
        mov     cl, KERNEL_SECTORS
        call    read_cluster
        pop     di
        cmp     word [KERNEL_BUFFER], "MZ"
        jne     .kernel
        cmp     byte [LOADED_MARK], 0
        je      fail
        mov     di, [bp + KERNEL_ENTRY]
        jmp     LOADER_MZ_ENTRY
.kernel:
        mov     ch, [bp + MEDIA]
        mov     dl, [bp + DRIVE]
        mov     bx, [bp + DATA_START]
        mov     ax, [bp + DATA_START + 2]
        mov     sp, HANDOVER_SP                 ; also when entered by call
        jmp     KERNEL_SEGMENT:0

; ZF set when the 11-byte names at BX and DI are equal.
name_equal:
        mov     si, bx
        mov     cx, DIR_NAME_LEN
        repe    cmpsb
        ret

entries_per_sector:                             ; AX = bytes per sector / 32
        mov     ax, [bp + BPS]
        mov     cl, 5
        shr     ax, cl
        ret

read_cluster:                                   ; AX = cluster, CL = count
        push    cx
        call    cluster_chs
        pop     ax
        jmp     short read_sectors
read_one:
        mov     al, 1
read_sectors:                                   ; AL = count
        mov     si, READ_ATTEMPTS
.attempt:
        push    ax
        mov     ah, 0x02
        int     0x13
        pop     ax
        jnc     .done
        dec     si
        jnz     .attempt
        jmp     short fail
.done:
        ret

cluster_chs:                                    ; AX = cluster
        dec     ax
        dec     ax
        xor     cx, cx
        mov     cl, [bp + SPC]
        mul     cx
        add     ax, [bp + DATA_START]
        adc     dx, [bp + DATA_START + 2]
sector_chs:                                     ; DX:AX = logical sector
        div     word [bp + SPT]
        inc     dx
        mov     cx, dx                          ; CL = sector
        xor     dx, dx
        div     word [bp + HEADS]               ; AX = cylinder, DX = head
        mov     ch, al
        ror     ah, 1
        ror     ah, 1
        or      cl, ah                          ; cylinder bits 8-9
        mov     dh, dl
        mov     dl, [bp + DRIVE]
        ret

print:                                          ; BX = string
        cld
        mov     si, bx
.char:
        lodsb
        test    al, al
        jz      .done
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     short .char
.done:
        ret

fail:
        mov     bx, msg_failed
        call    print
        xor     ax, ax
        int     0x16
        int     0x19

program_end:
%if program_end - $$ > AT_MESSAGE
  %error boot program too large: it must end before the failure message at 0x1CC
%endif
%if startup_end - $$ < LOADER_CLUSTER + 2
  %error start-up code must cover the working storage at 0x50..0x57
%endif
        times   AT_MESSAGE - ($ - $$) db 0

msg_failed:
        db      "Boot Failed", 13, 10, 0

services:
        dw      restart, continue, print, read_one, sector_chs, cluster_chs
        dw      read_cluster

slot_loader:
        db      "XBOOT   SYS"
slot_kernel:
        db      "IO      SYS"
signature:
        dw      0xAA55

        must_be_at oem, AT_OEM
        must_be_at params, AT_PARAMS
        must_be_at hidden + 2, AT_PARAMS_SHORT
        must_be_at total16, AT_TOTAL16
        must_be_at total32, AT_TOTAL32
        must_be_at ext_sig, AT_EXT_SIG
        must_be_at fs_type + 4, AT_FS_DIGIT
        must_be_at start, AT_PROGRAM
        must_be_at msg_failed, AT_MESSAGE
        must_be_at services, AT_SERVICES
        must_be_at slot_loader, AT_SLOT_LOADER
        must_be_at slot_kernel, AT_SLOT_KERNEL
        must_be_at signature, AT_SIGNATURE

%if $ - $$ != SECTOR_SIZE
  %error sector image must be 512 bytes
%endif
