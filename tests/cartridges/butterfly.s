; One different button on any pad in any frame changes this machine for good: the pads are stirred
; into work RAM, backup RAM, the palette, video RAM, the timer and a tone. Some frames lag.
.setcpu "huc6280"

.zeropage
seed:   .res 2
woke:   .res 1

.code
reset:  sei
        csh
        cld
        lda #$FF
        tam #$01
        lda #$F8
        tam #$02
        lda #$F7
        tam #$04            ; backup RAM at $4000
        ldx #$FF
        txs

        ldx #0
setup:  lda video,x
        sta a:$0000
        lda video+1,x
        sta a:$0002
        lda video+2,x
        sta a:$0003
        inx
        inx
        inx
        cpx #videoEnd-video
        bne setup

        stz $0800           ; a ramp on the first channel
        ldx #31
wave:   stx $0806
        dex
        bpl wave
        lda #$FF
        sta $0801
        sta $0805
        lda #$9F
        sta $0804

        lda #$20
        sta $0C00
        lda #1
        sta $0C01
        stz $1402
        cli

frame:  stz <woke
wait:   lda <woke
        beq wait
        lda <seed
        and #7
        beq stirred         ; a lag frame

        lda #1
        sta $1000
        lda #3
        sta $1000
        ldy #5
pad:    lda #1
        sta $1000
        lda $1000
        jsr stir
        stz $1000
        lda $1000
        jsr stir
        dey
        bne pad

stirred:
        lda $4005           ; tells a movie's backup RAM from a blank one
        jsr stir
        tax
        eor $4100,x
        sta $4100,x
        jsr stir
        sta $2300,x
        sta $0802
        stz $0402
        stz $0403
        sta $0404
        stz $0405
        ora #$10
        sta $0C00
        st0 #0
        stx a:$0002
        st2 #0
        st0 #2
        stx a:$0002
        st2 #1
        bra frame

stir:   sei
        clc
        adc <seed
        asl a
        adc <seed+1
        sta <seed
        eor #$5B
        adc <seed+1
        sta <seed+1
        lda <seed
        cli
        rts

vblank: pha
        lda a:$0000
        inc <woke
        pla
        rti

timer:  stz $1403
        inc <seed+1
ignore: rti

.rodata
video:  .byte $0A, $02, $02
        .byte $0B, $1F, $04
        .byte $0C, $02, $0F
        .byte $0D, $EF, $00
        .byte $0E, $03, $00
        .byte $05, $88, $00 ; background on, interrupt at vertical blank
videoEnd:

.segment "VECTORS"
        .word ignore, vblank, timer, ignore, reset
