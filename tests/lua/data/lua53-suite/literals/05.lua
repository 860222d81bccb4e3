
        assert("\u{0}\u{00000000}\x00\0" == string.char(0, 0, 0, 0))

        -- limits for 1-byte sequences
        assert("\u{0}\u{7F}" == "\x00\z\x7F")

        -- limits for 2-byte sequences
        assert("\u{80}\u{7FF}" == "\xC2\x80\z\xDF\xBF")

        -- limits for 3-byte sequences
        assert("\u{800}\u{FFFF}" ==   "\xE0\xA0\x80\z\xEF\xBF\xBF")

        -- limits for 4-byte sequences
        assert("\u{10000}\u{10FFFF}" == "\xF0\x90\x80\x80\z\xF4\x8F\xBF\xBF")
    