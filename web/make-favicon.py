# Writes favicon.ico holding the given PNG icon as is (an ICO file's entry may
# be a whole PNG), for browsers that ask for /favicon.ico on their own.
#   python3 make-favicon.py ICON.png favicon.ico
import struct
import sys

source, target = sys.argv[1], sys.argv[2]
with open(source, 'rb') as f:
    png = f.read()
if png[:8] != b'\x89PNG\r\n\x1a\n':
    sys.exit(f'{source}: not a PNG file')
width, height = struct.unpack('>II', png[16:24])
if width > 256 or height > 256:
    sys.exit(f'{source}: {width}x{height} is larger than an ICO entry holds')
# Header (reserved, type 1 = icon, one entry), then the entry: width and
# height (0 means 256), colours, reserved, planes, bits per pixel, size and
# offset of the PNG.
header = struct.pack('<HHH', 0, 1, 1)
entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(target, 'wb') as f:
    f.write(header + entry + png)
