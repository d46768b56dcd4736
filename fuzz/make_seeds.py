#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into OUTDIR/<target>/ (one file per seed).

Usage: make_seeds.py OUTDIR

The seeds are made here rather than kept as binary files: well-formed examples of each input,
its edge cases, and the inputs of past findings (so they stay tests). The H.264 seeds are cut
from a tiny clip made with ffmpeg when it is installed.
"""
import os
import plistlib
import shutil
import struct
import subprocess
import sys


def le32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def packet(type_, payload=b"", length=None):
    return le32(type_, len(payload) if length is None else length) + payload


def reply(header=b""):
    return b"BMP10" + le32(len(header)) + header


def stream_header_seeds():
    return {
        "flags": b'<header reverse_v="1" reverse_h="0"/>',
        "atoi": b'<h reverse_v="  -12abc" reverse_h="99999999999999999999"/>',
        "nested": b"<?xml version='1.0'?><root reverse_h='1'><child reverse_v='1'/></root>",
        "entities": b'<h reverse_v="&#49;" reverse_h="&amp;&lt;"/><!-- c -->',
        "broken": b'<h reverse_v="1"',
        "empty": b"",
    }


def packet_reader_seeds():
    resource = b"icon.png".ljust(255, b"\0") + b"\x89PNG data"
    return {
        "handshake": reply(b'<h reverse_v="1"/>') + packet(1, b"\0\0\0\1\x67video"),
        "handshake_empty_header": reply() + packet(5),
        "every_type": packet(1, b"\0\0\1\x65abc") + packet(3, resource)
        + packet(4, "<config><tab name='滤镜'/></config>".encode()) + packet(2, b"\1\2")
        + packet(0x10004, b"<modify/>") + packet(7, b"", -5),
        "short_resource": packet(3, b"x" * 254),
        "exact_name_field": packet(3, b"n" * 255),
        "cut_payload": packet(4, b"<a/>", 100),
        "bad_utf8": packet(4, b"<a t='\xff\xfe\xc3'/>"),
        "huge_length": packet(1, b"", 0x7FFFFFFF),
        "bad_greeting": b"BMP11" + le32(0),
    }


def mapping(width, height, size, pixels=b""):
    return le32(width, height, size) + pixels


def frame_mapping_seeds():
    def choices(portrait=0, layout=0, short=0):
        return bytes([portrait | (layout << 1) | (short << 3)])

    def camera(width, height, portrait=0, layout=0):
        return bytes([portrait | (layout << 1) | 16]) + le32(width, height)

    small = bytes(range(256)) * 3  # 16 x 16 at 3 bytes a pixel
    return {
        "landscape_24": choices() + mapping(16, 16, 768, small),
        "portrait_32": choices(1, 1) + mapping(16, 16, 768, small),
        "tall_picture": choices(0, 0) + mapping(8, 32, 768, small),
        "other_layout_short_sample": choices(0, 2, 1) + mapping(16, 16, 768, small),
        "padded_rows": choices() + mapping(5, 4, 64, small[:64]),
        "no_picture": choices() + mapping(1280, 720, 0),
        # Past finding of the review: stride x height wrapped negative in 64 bits.
        "huge_sides": choices() + mapping(0x7FFFFFFF, 0x7FFFFFFF, 16, b"\x11" * 16),
        "size_beyond_view": choices() + mapping(16, 16, 0x7FFFFFFF, small),
        "negative": choices() + mapping(-16, 16, 768, small),
        # A camera of its own size: pictures centred, cropped and turned into it.
        "camera_larger": camera(64, 36) + mapping(16, 16, 768, small),
        "camera_smaller_portrait": camera(8, 12, 1, 1) + mapping(16, 16, 768, small),
        "camera_turned": camera(40, 20) + mapping(8, 32, 768, small),
    }


def adb_output_seeds():
    return {
        "devices": b"List of devices attached\r\nR58M123ABC\tdevice\r\nemulator-5554\tunauthorized\r\n\r\n",
        "server_start": b"* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
        b"List of devices attached\r\n192.168.1.20:5555\tdevice\r\n",
        "hostile_serials": b"List of devices attached\nbad serial\tdevice\nq\"uote\tdevice\n"
        b"-s x shell\tdevice\n\tdevice\nok-1\tdevice\n",
        "getprop": b"[ro.build.product]: [raven]\n[ro.product.model]: [Pixel 6 Pro]\n"
        b"[ro.product.name]: [raven]\n",
        "getprop_empty_model": b"[ro.product.model]: []\n[ro.product.name]: [x]\n",
        "getprop_unclosed": b"[ro.product.model]: [Pixel",
    }


def ios_messages_seeds():
    def mux(body, tag=1, length=None):
        length = 16 + len(body) if length is None else length
        return b"\0" + struct.pack("<IIII", length, 1, 8, tag) + body

    def lockdown(body, length=None):
        return b"\1" + struct.pack(">I", len(body) if length is None else length) + body

    def xml(value):
        return plistlib.dumps(value, fmt=plistlib.FMT_XML)

    def attached(device_id, udid, connection="USB"):
        return {"DeviceID": device_id, "MessageType": "Attached",
                "Properties": {"ConnectionType": connection, "DeviceID": device_id,
                               "SerialNumber": udid}}

    pair = {"HostID": "5C4A1C9E-6B87-4D1A-9D5E-0000FEEDFACE",
            "SystemBUID": "A1B2C3D4-0000-4000-8000-00000000B01D",
            "HostCertificate": b"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n",
            "HostPrivateKey": b"-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----\n"}
    return {
        "device_list": mux(xml({"DeviceList": [attached(1, "00008110-000A1C2E3F40801E"),
                                               attached(2, "00008110-000A1C2E3F40801E", "Network")]})),
        "device_list_odd": mux(xml({"DeviceList": [attached(0, "ZERO"), attached(3, "../x"),
                                                   {"DeviceID": "7"}, "text", 5]})),
        "device_list_binary": mux(plistlib.dumps({"DeviceList": [attached(9, "ABC-1")]},
                                                 fmt=plistlib.FMT_BINARY)),
        "result": mux(xml({"MessageType": "Result", "Number": 3})),
        "pair_record_xml": mux(xml({"PairRecordData": xml(pair)})),
        "pair_record_binary": mux(xml({"PairRecordData": plistlib.dumps(pair, fmt=plistlib.FMT_BINARY)})),
        "buid": mux(xml({"BUID": "A1B2C3D4-0000-4000-8000-00000000B01D"})),
        "huge_header": mux(b"<?xml", length=0x80000000),
        "query_type": lockdown(xml({"Request": "QueryType", "Type": "com.apple.mobile.lockdown"})),
        "device_name": lockdown(xml({"Request": "GetValue", "Key": "DeviceName",
                                     "Value": "张三的iPhone"})),
        "start_session": lockdown(xml({"Request": "StartSession", "SessionID": "S-1",
                                       "EnableSessionSSL": True})),
        "error": lockdown(xml({"Request": "StartSession", "Error": "InvalidHostID"})),
        "huge_length": lockdown(b"<?xml", length=0xFFFFFFFF),
    }


def h264_seeds():
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        print("make_seeds: no ffmpeg, no H.264 seeds", file=sys.stderr)
        return {}
    seeds = {}
    for name, size, extra in (("clip_64x48", "64x48", []), ("clip_odd_size", "34x18", []),
                              ("clip_intra", "48x32", ["-g", "1"])):
        clip = subprocess.run(
            [ffmpeg, "-loglevel", "error", "-f", "lavfi", "-i", f"testsrc2=size={size}:rate=30",
             "-t", "0.2", "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", *extra, "-f",
             "h264", "-"], check=True, capture_output=True).stdout
        for packet_choice in (0, 7, 255):
            seeds[f"{name}_{packet_choice}"] = bytes([packet_choice]) + clip
    return seeds


def help_picture_seeds():
    png_signature = b"\x89PNG\r\n\x1a\n"

    def png(width, height):
        return png_signature + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", width, height) + \
            b"\x08\x02\x00\x00\x00" + b"\x00" * 4

    def jpeg(width, height, marker=0xC0):
        app0 = b"\xff\xe0\x00\x10JFIF\x00\x01\x01\x01\x00\x60\x00\x60\x00\x00"
        frame = bytes([0xFF, marker]) + b"\x00\x11\x08" + struct.pack(">HH", height, width) + \
            b"\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"
        return b"\xff\xd8" + app0 + frame + b"\xff\xd9"

    return {
        "png": png(727, 522),
        "png_8192": png(8192, 8192),
        "jpeg": jpeg(1280, 720),
        "jpeg_progressive": jpeg(640, 360, 0xC2),
        "jpeg_fill_bytes": b"\xff\xd8\xff\xff\xff" + jpeg(10, 10)[3:],
        "jpeg_long_segment": b"\xff\xd8\xff\xe0\xff\xff",
        "jpeg_short_length": b"\xff\xd8\xff\xe0\x00\x01\xff\xc0",
        "emf": b"\x01\x00\x00\x00" + b"\x00" * 36 + b" EMF" + b"\x00" * 40,
        "gif": b"GIF89a\x0a\x00\x0a\x00" + b"\x00" * 20,
        "empty": b"",
    }


def installed_layout_seeds():
    return {
        "layout": b"AppConfig.ini\r\nLumaroo.exe\r\nadb\\\r\nadb\\adb.exe\r\nres\\\r\n"
                  b"res\\default.png\r\nx64\\\r\nx64\\res\\default_h.jpg\r\n",
        "bom_lf": b"\xef\xbb\xbfLumaroo.exe\nres\\\n",
        "escape": b"..\\Windows\\x.dll\r\n",
        "drive": b"C:\\Windows\\x.dll\r\n",
        "root": b"\\\r\n",
        "dots": b"res.\\x\r\nres \\x\r\n",
        "empty": b"",
    }


def record(op, body):
    """One step of the panel_command target: operation, 24-bit length, bytes."""
    return bytes([op]) + struct.pack("<I", len(body))[:3] + body


def command(text):
    return record(0, text.encode("utf-8") if isinstance(text, str) else text)


def resource(name, data):
    return record(1, name.encode() + b"\0" + data)


def repeated(count, prefix, unit, suffix):
    """A command of prefix, unit repeated count times, suffix."""
    return record(4, struct.pack("<H", count) + (prefix + "\1" + unit + "\1" + suffix).encode())


def large_resource(name, units, data):
    """A resource of units * 4 + len(data) bytes, data repeated (up to 256 KiB)."""
    return record(2, name.encode() + b"\0" + struct.pack("<H", units) + data)


def png_header(width, height):
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR"
            + struct.pack(">II", width, height) + b"\x08\x06\0\0\0")


def panel_command_seeds():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "tools", "phonesim", "panels", "beauty_panel.xml"),
              "rb") as f:
        demo = f.read()
    small = """<command name="config"><ctrl class="op_area" id="1">
      <ctrl class="tab_holder" id="2" selected="10"><ctrl class="tab" id="10" name="a"/>
        <ctrl class="tab" id="11" name="b"/></ctrl>
      <ctrl class="page_switch" id="3" selected="20">
        <ctrl class="page_list" id="20" col="3" selected="201">
          <ctrl class="filter_item" id="201" name="x" image="p" mask_color="0x00FF00"/>
          <ctrl class="circle_item" id="202" image="p" is_cancel="1"/>
          <ctrl class="decor_item" id="203" image="q"/></ctrl>
        <ctrl class="page_adjust" id="21" style="1">
          <ctrl class="slider" id="211" min="0" max="100" pos="50"/></ctrl>
      </ctrl></ctrl></command>"""
    hidden = repeated(200, '<command name="config"><ctrl class="op_area" id="1"><ctrl '
                      'class="page_switch" id="2" selected="3"><ctrl class="page_list" id="3"/>'
                      '<ctrl class="page_list" id="4">',
                      '<ctrl class="filter_item" id="100" image="big"/>',
                      "</ctrl></ctrl></ctrl></command>")
    adjust = repeated(2046, '<command name="config"><ctrl class="op_area" id="1"><ctrl '
                      'class="page_switch" id="2" selected="10">',
                      '<ctrl class="page_adjust" id="10"/>', "</ctrl></ctrl></command>")
    lost = repeated(7000, '<command name="insert" parent_id="999999">',
                    '<ctrl class="page_adjust" id="5"/>', "</command>")
    return {
        "demo_panel": command(demo) + resource("filter_vivid.png", png_header(68, 68)),
        "small_panel_commands": resource("p", png_header(136, 68)) + command(small)
        + command('<command name="insert" parent_id="20" pos_index="1">'
                  '<ctrl class="filter_item" id="204" image="p"/><ctrl class="tab" id="9"/>'
                  "</command>")
        + command('<command name="modify" parent_id="3"><ctrl class="page_list" id="20" '
                  'selected="202" spacex="-5" col="0"/></command>')
        + command('<command name="delete" parent_id="20"><ctrl id="201"/><ctrl id="999"/>'
                  "</command>")
        + command('<command name="modify" parent_id="1"><ctrl class="tab_holder" id="2" '
                  'selected="11"/><ctrl class="page_switch" id="3" selected="21"/></command>')
        + record(3, struct.pack("<hhh", 10, 201, 211))
        + repeated(300, '<command name="modify" parent_id="20">',
                   '<ctrl class="filter_item" id="202" selected="1" name="n"/>', "</command>"),
        "hidden_page_large_picture": large_resource("big", 65535, png_header(68, 68))
        + hidden + lost,
        "picture_bomb": resource("p", png_header(60000, 60000)) + command(small),
        "adjust_pages": adjust,
        "jpeg_gif_bmp": resource("p", b"\xff\xd8\xff\xc0\x00\x11\x08\x00\x40\x00\x30")
        + resource("q", b"GIF89a\x10\x00\x10\x00\x00\x00\x00\x2c\0\0\0\0\xff\x7f\xff\x7f")
        + resource("q", b"BM" + b"\0" * 12 + struct.pack("<iii", 40, 64, -64))
        + command(small),
        "deep": command('<command name="config">' + '<ctrl class="page_switch" id="1">' * 40
                        + "</ctrl>" * 40 + "</command>"),
    }


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    targets = {
        "stream_header": stream_header_seeds(),
        "packet_reader": packet_reader_seeds(),
        "frame_mapping": frame_mapping_seeds(),
        "adb_output": adb_output_seeds(),
        "ios_messages": ios_messages_seeds(),
        "h264_decoder": h264_seeds(),
        "help_picture": help_picture_seeds(),
        "installed_layout": installed_layout_seeds(),
        "panel_command": panel_command_seeds(),
    }
    for target, seeds in targets.items():
        directory = os.path.join(out, target)
        os.makedirs(directory, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
