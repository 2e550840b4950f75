; A system card of our own, which works the CD unit as a game would. It waits for a button of pad 1:
;   I       reads the first 16 sectors of the first data track into CD RAM, from bank $80 on,
;           having found the track in the table of contents; `start` keeps where it starts
;   II      plays track 3 over and over
;   Select  brings 8 sectors into the ADPCM RAM by DMA and plays them at 16 kHz
; `jobs` counts what is done; the ADPCM's end is seen by interrupt. `idle` counts turns of the
; waiting loop, so that any slip in timing leaves its mark in RAM.
        .include "console.inc"

CD_BUS        = $1800
CD_DATA       = $1801
CD_IRQ_MASK   = $1802
CD_AUTO_ACK   = $1808
ADPCM_ADDRESS = $1808
ADPCM_DMA     = $180B
ADPCM_CONTROL = $180D
ADPCM_RATE    = $180E

ACK           = $80
IRQ_ADPCM_END = $08
PHASE_COMMAND = $D0
PHASE_DATA    = $C8
PHASE_STATUS  = $D8
PHASE_MESSAGE = $F8
PAD_II        = $02
PAD_SELECT    = $04
DATA_TRACK    = $04             ; as the table of contents marks one
WINDOW        = $4000           ; where CD RAM is mapped

        .zeropage
jobs:   .res 1
status: .res 1
idle:   .res 2
pad:    .res 1
target: .res 2
start:  .res 3                  ; a sector number, high byte first
track:  .res 1                  ; in BCD, as are `last` and `time`
last:   .res 1
time:   .res 3                  ; minutes, seconds, frames
seconds: .res 2
tens:   .res 1
request: .res 10                ; the command being sent

        .code
reset:  start_up
        lda #$06                ; IRQ2 alone
        sta IRQ_DISABLE
        cli
wait:   inc idle
        bne :+
        inc idle+1
:       read_pad pad
        bbs0 pad, read_data
        bbs1 pad, play_track
        bbs2 pad, play_voice
        bra wait

read_data:
        jsr find_data
        bcc :+
        jmp wait                ; the disc has none
:       ldy #read_16 - commands
        jsr copy
        lda <start
        sta <request+1
        lda <start+1
        sta <request+2
        lda <start+2
        sta <request+3
        jsr send
        lda #$80
@bank:  tam #$04
        stz target
        lda #>WINDOW
        sta target+1
        cly
@byte:  jsr receive
        sta (target),y
        iny
        bne @byte
        inc target+1
        lda target+1
        cmp #>(WINDOW + $2000)
        bne @byte
        tma #$04
        inc a
        cmp #$84
        bne @bank
        bra last_command

play_track:
        ldy #audio_start - commands
        jsr ask
        jsr finish
        ldy #audio_end - commands
        jsr ask
last_command:
        jsr finish
        inc jobs
        jmp wait

play_voice:
        stz ADPCM_ADDRESS
        stz ADPCM_ADDRESS+1
        lda #$0F                ; both pointers to the address
        sta ADPCM_CONTROL
        lda #$01
        sta ADPCM_DMA
        ldy #read_voice - commands
        jsr ask
        jsr finish
        lda #>(8 * 2048)
        sta ADPCM_ADDRESS+1
        lda #$10                ; the length
        sta ADPCM_CONTROL
        lda #14
        sta ADPCM_RATE
        lda #IRQ_ADPCM_END
        sta CD_IRQ_MASK
        lda #$60                ; play
        sta ADPCM_CONTROL
        jmp wait

; Looks through the table of contents for the first data track and leaves where it starts in
; `start`. Carry set: the disc has no data track.
find_data:
        ldy #track_range - commands
        jsr ask
        jsr receive
        sta <track
        jsr receive
        sta <last
        jsr finish
@track: ldy #track_start - commands
        jsr copy
        lda <track
        sta <request+2
        jsr send
        jsr receive
        sta <time
        jsr receive
        sta <time+1
        jsr receive
        sta <time+2
        jsr receive
        pha
        jsr finish
        pla
        cmp #DATA_TRACK
        beq sector_of_time
        lda <track
        cmp <last
        beq @none
        sed
        clc
        adc #1
        cld
        sta <track
        bra @track
@none:  sec
        rts

; `start` = the sector at `time`: (minutes × 60 + seconds) × 75 + frames − 150. Clears carry.
sector_of_time:
        lda <time
        jsr binary
        tay
        lda <time+1
        jsr binary
        sta <seconds
        stz <seconds+1
@minute:
        tya
        beq @frames
        lda <seconds
        clc
        adc #60
        sta <seconds
        bcc :+
        inc <seconds+1
:       dey
        bra @minute
@frames:
        lda <time+2
        jsr binary
        sec
        sbc #150                ; below 0, as the frames are fewer
        sta <start+2
        lda #$FF
        sta <start+1
        sta <start
        ldy #75
@second:
        clc
        lda <start+2
        adc <seconds
        sta <start+2
        lda <start+1
        adc <seconds+1
        sta <start+1
        lda <start
        adc #0
        sta <start
        dey
        bne @second
        clc
        rts

; A from BCD to binary.
binary: pha
        and #$F0
        lsr
        sta <tens               ; the tens × 8
        lsr
        lsr
        clc
        adc <tens
        sta <tens
        pla
        and #$0F
        clc
        adc <tens
        rts

; Waits until the drive asks for, or offers, a byte in the phase in A.
await:  cmp CD_BUS
        bne await
        rts

; The next byte that the drive offers.
receive:
        lda #PHASE_DATA
        bsr await
        lda CD_AUTO_ACK
        rts

acknowledge:
        lda #ACK
        tsb CD_IRQ_MASK
        trb CD_IRQ_MASK
        rts

; Sends the command at Y.
ask:    bsr copy
        ; falls through

; Selects the drive and sends the command in `request`, for as long as it asks for more.
send:   sta CD_BUS
        clx
:       lda <request,x
        sta CD_DATA
        bsr acknowledge
        inx
        lda CD_BUS
        cmp #PHASE_COMMAND
        beq :-
        rts

; Puts the command at Y into `request`.
copy:   clx
:       lda commands,y
        sta <request,x
        iny
        inx
        cpx #10
        bne :-
        rts

finish: lda #PHASE_STATUS
        bsr await
        lda CD_DATA
        tsb status
        bsr acknowledge
        lda #PHASE_MESSAGE
        bsr await
        bsr acknowledge
        cla                     ; bus free
        bra await

cd_irq: stz CD_IRQ_MASK
        inc jobs
ignore: rti

commands:
track_range: .byte $DE, 0, 0, 0, 0, 0, 0, 0, 0, 0
track_start: .byte $DE, 2, 0, 0, 0, 0, 0, 0, 0, 0
read_16:     .byte $08, 0, 0, 0, 16, 0, 0, 0, 0, 0
read_voice:  .byte $08, 0, 0, 34, 8, 0
audio_start: .byte $D8, 0, $03, 0, 0, 0, 0, 0, 0, $80
audio_end:   .byte $D9, 1, $04, 0, 0, 0, 0, 0, 0, $80

        .segment "VECTORS"
        .word cd_irq, ignore, ignore, ignore, reset
