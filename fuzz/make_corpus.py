#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small and kept in the repository; this script shows how they
were made (and remakes them). The video seed, three 32x24 MJPG frames in an
AVI file written with OpenCV's video writer, is taken from the file named as
the first argument when one is given, else left as it is.
"""
import os
import struct
import sys
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def picture(width, height, shapes, background):
    """Rows of pixels: each shape is (triangle corners, colour tuple)."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = background
            for corners, c in shapes:
                if inside_triangle(x, y, *corners):
                    colour = c
            row.append(colour)
        rows.append(row)
    return rows


# Masks: a wedge long enough to survive the aim step, several blobs, noise.
def blobs_seed(width, height, min_area, max_area, flags, rows):
    header = struct.pack("<HHhhB", width - 1, height - 1, min_area, max_area, flags)
    return header + bytes(v for row in rows for v in row)


wedge = picture(120, 90, [(((10, 10), (110, 45), (10, 80)), 255)], 0)
write("blobs", "wedge", blobs_seed(120, 90, 20, 27200, 0, wedge))
several = picture(96, 64, [(((5, 5), (40, 20), (5, 35)), 255), (((50, 30), (90, 60), (50, 60)), 7),
                           (((60, 2), (70, 2), (65, 12)), 1)], 0)
write("blobs", "several-holes-calibrating", blobs_seed(96, 64, 2, 30000, 1 | 4, several))
write("blobs", "approximation", blobs_seed(96, 64, -5, 500, 2, several))
write("blobs", "checker", struct.pack("<HHhhB", 31, 31, 0, 100, 0) + bytes([0, 255, 255, 0]))

# Frames for the update: a red and a blue wedge facing each other (BGR).
red, blue, grey = (0, 30, 200), (200, 40, 10), (90, 90, 90)
duel = picture(160, 120, [(((10, 30), (60, 55), (10, 80)), red), (((150, 40), (100, 65), (150, 90)), blue)], grey)
offsets = struct.pack("<12f", *([0.0] * 12))
frame = struct.pack("<HHB", 159, 119, 0) + bytes(v for row in duel for px in row for v in px)
write("update", "duel", offsets + frame)
weird = struct.pack("<12f", float("nan"), float("inf"), -float("inf"), 1e30, -1e30, 0.5,
                    -20.0, 20.0, float("nan"), 0.0, 3.0, -3.0)
write("update", "odd-offsets", weird + frame)
write("update", "grey-and-bgra", offsets + struct.pack("<HHB", 39, 29, 1) + bytes(range(256)) * 4 +
      struct.pack("<HHB", 15, 11, 2) + bytes([0, 30, 200, 255]) * 192)

# Command lines, arguments separated by zero bytes.
for name, args in {
    "demo-headless": ["--demo", "--headless", "--frames", "12"],
    "window-snapshots": ["--demo", "--fps", "60", "--snapshot", "3:a.png", "--snapshot", "9:b.png"],
    "file": ["frames/f_%04d.png", "--fps", "1000"],
    "bad": ["--frames", "-1", "--fps", "nan", "--snapshot", ":"],
    "help": ["x", "--help"],
}.items():
    write("replay_args", name, b"\0".join(a.encode() for a in args))


# Files: a small PNG (image sequence) and, when made, a short MJPG video.
def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px[::-1]) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# lockstep: the input is read as a coded mask, as one message, and as a
# stream of messages (a 2-byte length before each) to a red session of delay
# 3 in a match to 3 hits that has blue's hello. Messages of protocol version 2.
LOCKSTEP_VERSION = 2
REMATCH = 1


def varint(value):
    out = b""
    while value >= 0x80:
        out += bytes([value & 0x7F | 0x80])
        value >>= 7
    return out + bytes([value])


def runs_mask(lengths):
    return b"\1" + b"".join(varint(n) for n in lengths)


def lockstep_hello(player, delay, hits_to_win):
    return struct.pack("<BBBBI", LOCKSTEP_VERSION, 1, player, delay, hits_to_win)


def lockstep_input(tick, ack, digest, mask, actions=0):
    flag, digest_tick, value = (1, digest[0], digest[1]) if digest else (0, 0, 0)
    return struct.pack("<BBIIBIQBH", LOCKSTEP_VERSION, 2, tick, ack, flag, digest_tick, value, actions,
                       len(mask)) + mask


def lockstep_heartbeat(ack):
    return struct.pack("<BBI", LOCKSTEP_VERSION, 3, ack)


def lockstep_bye():
    return struct.pack("<BB", LOCKSTEP_VERSION, 4)


def stream(*messages):
    return b"".join(struct.pack("<H", len(m)) + m for m in messages)


empty_mask = runs_mask([320 * 240])
box_mask = runs_mask([60 * 320 + 40] + [40, 280] * 39 + [40, 320 * 240 - (99 * 320 + 80)])
write("lockstep", "box-mask", box_mask)
write("lockstep", "raw-mask", b"\2" + bytes(range(256)) * 37 + bytes(range(128)))
write("lockstep", "hello-match", lockstep_hello(1, 3, 3))
write("lockstep", "input", lockstep_input(3, 3, None, box_mask))
write("lockstep", "input-rematch", lockstep_input(9, 7, (5, 1234), box_mask, REMATCH))
write("lockstep", "heartbeat", lockstep_heartbeat(3))
write("lockstep", "inputs-and-heartbeats",
      stream(lockstep_input(3, 3, None, empty_mask), lockstep_input(4, 4, None, box_mask),
             lockstep_heartbeat(5), lockstep_input(5, 5, (1, 77), empty_mask, REMATCH),
             lockstep_input(6, 6, (2, 78), box_mask), lockstep_bye()))
write("lockstep", "hello-then-rematches",
      stream(lockstep_hello(1, 3, 3), *(lockstep_input(t, min(t, 5), None, empty_mask, REMATCH if t % 3 == 0 else 0)
                                        for t in range(3, 12))))

small = picture(32, 24, [(((2, 2), (20, 10), (2, 20)), red)], grey)
write("file_source", "png-frame", b"\1" + png(32, 24, small))
write("file_source", "truncated-png", b"\1" + png(32, 24, small)[:60])
if len(sys.argv) > 1:
    with open(sys.argv[1], "rb") as video:
        write("file_source", "mjpg-video", b"\0" + video.read())
