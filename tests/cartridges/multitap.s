; Reads the five pads of the multitap once a frame and keeps what each holds in work RAM: `pads`,
; one byte per pad from $2000 on, with a set bit for a pressed button as in the pad's own byte.
        .include "console.inc"

        .zeropage
pads:   .res 5
woke:   .res 1

        .code
reset:  start_up
        standard_picture
        vdc_set CR, CR_VBLANK
        lda #$05                ; IRQ1 alone
        sta IRQ_DISABLE
        cli

frame:  stz <woke
wait:   lda <woke
        beq wait
        lda #1                  ; SEL high and a rising CLR: back to the first pad
        sta JOYPORT
        lda #3
        sta JOYPORT
        clx
pad:    lda #1                  ; a rising SEL steps to the next pad, but not after the reset
        sta JOYPORT
        pha                     ; the multitap needs a moment
        pla
        lda JOYPORT             ; directions
        asl
        asl
        asl
        asl
        sta <pads,x
        stz JOYPORT
        pha
        pla
        lda JOYPORT             ; buttons
        and #$0F
        ora <pads,x
        eor #$FF
        sta <pads,x
        inx
        cpx #5
        bne pad
        bra frame

vblank: pha
        lda a:VDC               ; acknowledges the interrupt
        inc <woke
        pla
ignore: rti

        .segment "VECTORS"
        .word ignore, vblank, ignore, ignore, reset
