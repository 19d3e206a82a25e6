#!/usr/bin/env python3
"""Writes the seed corpora of the terminal-facing fuzz targets (ansi, escape,
keys, telnet, remotekeys, input) under tests/fuzz/corpus/<target>/: what real
terminals, art files and telnet clients send, for the fuzzers to mutate.
The first byte of an ansi, escape, keys or input seed chooses the target's
mode (see the target's source). Run it again after changing a seed; the files
are checked in.

usage: python3 tests/fuzz/seeds.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
ESC = b"\x1b"
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240


def csi(text):
    return ESC + b"[" + text.encode()


def iac(*codes):
    return bytes([IAC] + list(codes))


def title_picture(length):
    with open(os.path.join(SOURCE, "data", "VOKRINA.DAT"), "rb") as f:
        return f.read(length)


SEEDS = {
    "ansi_fuzz": {
        # mode byte: bit 0 the 23-row region, bit 1 a UTF-8 renderer,
        # the rest the piece size
        "door_screen": b"\x01" + csi("2J") + csi("H") + csi("1;33;44m") +
        b"Hello" + csi("0m") + csi("12;40H") + csi("K") + b"\r\n",
        "save_restore_erase": b"\x00" + csi("s") + csi("10;10H") + b"x" +
        csi("u") + csi("1J") + csi("2K") + csi("0J") + csi("J"),
        "moves": b"\x05" + csi("5A") + csi("3B") + csi("7C") + csi("2D") +
        csi("6n") + csi("f") + csi("24;80H") + b"end",
        "wrap_and_scroll": b"\x03" + b"A" * 100 + b"\r\n" * 30 + b"\x08\t\x07",
        "blink_reverse": b"\x02" + csi("5;7;1;31;40m") + b"\xdb\xb0\xb1\xb2" +
        csi("m"),
        "hostile_parameters": b"\x04" + csi("999999;999999H") + csi("1;" * 40 + "m") +
        csi("?25l") + csi("?7h") + ESC + b"c",
        "title_picture": b"\x01" + title_picture(4096),
    },
    "escape_fuzz": {
        # first byte: the seed of the split points
        "door_screen": b"\x07" + csi("2J") + csi("1;33;44m") + b"Hi\x7f\xdb" +
        csi("12;40H") + csi("0m") + b"\r\n",
        "del_in_and_out": b"\x01" + csi("1\x7f;3") + b"1m\x7f" + ESC +
        b"(B\x7f" + ESC + b"7\x7f",
        "glyph_ends_a_sequence": b"\x02" + csi("1;3") + b"\xc4" + csi("?25") +
        b"\xb0\x7f",
        "cancel_and_restart": b"\x03" + csi("12") + b"\x18\x7f" + csi("5") +
        b"\x1a\x7f" + csi("3") + ESC + b"[m\x7f",
        "controls_inside": b"\x04" + csi("1\r;2\n") + b"H\x7f" + csi("\x08K"),
        "spoiled": b"\x05" + csi("99999m") + b"\x7f" + csi("1;" * 20 + "m") +
        b"\x7f" + csi("1:2m") + b"\x7f" + csi(" q") + b"\x7f",
        "keys_typed": b"\x06" + csi("A") + ESC + b"OA" + csi("[C") + ESC + b"x" +
        csi("21~") + b"\r\n\x7f",
        "title_picture": b"\x09" + title_picture(4096),
    },
    "keys_fuzz": {
        # first byte: the piece size
        "arrows": b"\x00" + csi("A") + csi("B") + csi("C") + csi("D") +
        ESC + b"OA" + ESC + b"OB" + ESC + b"OC" + ESC + b"OD",
        "home": b"\x02" + csi("H") + csi("1~") + ESC + b"OH" + csi("7~"),
        "page_ins_del": b"\x01" + csi("5~") + csi("6~") + csi("V") + csi("U") +
        csi("2~") + csi("3~") + csi("@") + b"\x7f",
        "function_keys": b"\x03" + ESC + b"OR" + ESC + b"OS" + csi("13~") +
        csi("14~") + csi("[C") + csi("[D") + csi("15~") + csi("18~") +
        csi("19~") + csi("20~") + csi("21~"),
        "alt_and_lone_escape": b"\x04" + ESC + b"x" + ESC + b"n" + ESC,
        "text": b"\x06hello world\r\x08\x7f\t",
    },
    "telnet_fuzz": {
        # first byte: the read size
        "client_hello": b"\x02" + iac(DO, 0) + iac(WILL, 0) + iac(DO, 3) +
        iac(WILL, 3) + iac(DO, 1) + iac(WILL, 24) + iac(WILL, 31),
        "subnegotiations": b"\x03" + iac(SB, 24, 0) + b"xterm" + iac(SE) +
        iac(SB, 31, 0, 80, 0, 25) + iac(SE) + iac(SB, 31, 0, 255, 255, 0, 25) +
        iac(SE),
        "text_and_line_ends": b"\x00abc\r\ndef\r\x00g" + iac(IAC) + b"h\r",
        "commands": b"\x01" + iac(241) + iac(249) + iac(246) + iac(DONT, 0) +
        iac(WONT, 1) + iac(DO, 99),
    },
    "remotekeys_fuzz": {
        "arrows": csi("A") + csi("B") + csi("C") + csi("D") + b"x",
        "lone_escape": ESC + b"\x00\x00\x00\xffz" + ESC + b"[",
        "keys_and_controls": b"hello\r\x08\x7f\x03\x13\x11" + ESC + b"OA",
    },
    "input_fuzz": {
        # mode byte: bit 0 ANSI, bit 1 arrow words, bit 2 and 3 the
        # routine's options, the high nibble the longest input
        "line": b"\x01hello there\r",
        "arrows": b"\x03" + csi("A") + csi("B") + b"\r" + csi("C") + csi("D"),
        "editing": b"\x05abc\x08\x7fde\r",
        "one_key": b"\x11" + b"x" * 40 + b"\r",
        "high_bytes": b"\xf1caf\x82\xe9 \xff\r\n",
        "line_ends": b"\x09a\r\nb\r\x00c\nd\r",
    },
}


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    print("seeds: %d files in %d corpora" %
          (sum(len(s) for s in SEEDS.values()), len(SEEDS)))


if __name__ == "__main__":
    main()
