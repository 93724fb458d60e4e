#!/usr/bin/python3
"""Writes the sample host's fixed-column and binary files into a copy of examples/drive_c.

    make_sample_host.py ROOT [MESSAGES [NODE_LIST_LINES]]

ROOT is the directory that stands for drive C: (it holds GT and TELVO). Written:
  GT/NODELIST.BBS          the node list, in fixed columns (1-7 address, 41-61 board, 62-80 sysop):
                           the sample's named boards (BOARDS, the own board 123/001 first) are
                           its last lines; with NODE_LIST_LINES, made-up boards come first so that
                           the list has that many lines (for measurements, up to a few million)
  GT/MAIN/MESSAGE.CTL      MESSAGES 128-byte records (default 47), numbered 1 to MESSAGES
  GT/MAIN/GTMSGS/*.MES     their texts, ten to a file, each opened by 18 hex, "SOM" and its slot
  GT/LOCAL/MESSAGE.CTL     the second area GTMDIR.BBS names, empty: one record numbered 0, and an
                           empty GTMSGS, as a host package sets up a new area
All boards, sysops and numbers are made up. Text files use CR LF; names are code page 437.

The made-up part has the shapes of a real node list: comment lines starting with ";" (a header
and one before each net), blank-padded columns, some lines with their trailing blanks cut off
and some with flags running past column 80. Their addresses run through nets and nodes 001 to
999 (998,001 addresses), net by net; a longer list comes round to net 001 again with other
boards, so its later line of an address is the one the receiver's look-up (the last line of the
address) takes. The made-up boards never take a named board's address or one the demo and the
tests use as a target that is not listed (NOT_LISTED), however long the list: each named board
is the only line of its address, and those targets stay absent.
"""
import itertools
import os
import struct
import sys

# address, other data (city, phone, speed: columns 8-40), board name, sysop name
BOARDS = [
    ("123/001", "Port Wendle    555-0100 14400", "Quiet Harbour BBS", "Mara Quill"),
    ("123/045", "Gullhaven      555-0101 9600", "Lighthouse Point", "Ben Okafor"),
    ("123/046", "Gullhaven      555-0102 2400", "*The Net Loft*", "Ida Thorne"),
    ("123/101", "Saltmarsh      555-0103 14400", "Tidewater Exchange", "Rufus Penhale"),
    ("123/102", "Saltmarsh      555-0104 9600", "Driftwood Cafe", "Opal Mercer"),
    ("123/200", "Cape Lorn      555-0105 28800", "Foghorn Station", "Theo Brannock"),
    ("234/010", "Millbrook      555-0106 9600", "Mill Pond Online", "Hester Vance"),
    ("234/011", "Millbrook      555-0107 14400", "The Granary", "Silas Wren"),
    ("234/020", "Ashby Cross    555-0108 2400", "Crossroads BBS", "Nell Garrow"),
    ("234/567", "Ashby Cross    555-0109 14400", "Lamplight Archive", "Cyril Ambler"),
    ("345/001", "Fernhollow     555-0110 9600", "Fernhollow Junction", "Dora Kettle"),
    ("345/002", "Fernhollow     555-0111 9600", "Bracken Board", "Ezra Lumb"),
    ("345/077", "Hob's End      555-0112 28800", "Starlit Attic", "Wynne Carrow"),
    ("456/123", "Orme Valley    555-0113 14400", "Valley Echo", "Pip Harrowgate"),
    ("456/124", "Orme Valley    555-0114 2400", "Orme Bulletin", "System Operator"),
]

# Targets the demo and the tests name that no line of the node list holds.
NOT_LISTED = ["456/999", "999/999"]

EARLIER_SENDERS = ["Ben Okafor", "Ida Thorne", "Silas Wren", "Dora Kettle", "Pip Harrowgate"]


def node_list_line(address, other, board, sysop):
    line = address.ljust(7) + (" " + other).ljust(33) + board.ljust(21) + sysop.ljust(19)
    assert len(line) == 80, line
    return line


# Words the made-up boards are made of. Each pick takes its own stride through its list, so that
# neighbouring lines differ and the names come round in many combinations.
CITIES = ["Ashcombe", "Brackwater", "Caldmoor", "Dunhollow", "Eastry Vale", "Fallowmere",
          "Gorsebridge", "Hartwick", "Ivybury", "Jessop's Ford", "Kelderby", "Lowmarsh",
          "Marrowgate", "Northwold", "Oakenshaw", "Pellham", "Quarry End", "Rookham",
          "Stonebeck", "Thornbury", "Ullsby", "Vennick", "Whitcombe", "Yarrowdale"]
BOARD_FIRST = ["Amber", "Blue Moon", "Cobalt", "Dusty", "Ember", "Falcon", "Granite", "Harbour",
               "Iron", "Juniper", "Kestrel", "Lantern", "Midnight", "Nimbus", "Old Mill", "Pixel",
               "Quartz", "Raven", "Silver", "Tin Can", "Umber", "Velvet", "Willow", "Zephyr",
               "Caf\u00e9", "M\u00f6bius"]
BOARD_SECOND = ["Shack", "Depot", "Tower", "Garden", "Cellar", "Port", "Loft", "Works", "Hub",
                "Den", "Yard", "Forge", "Corner", "Keep", "Vault", "Wharf", "Attic"]
BOARD_KIND = [" BBS", " Online", "", " Exchange", " Board", " Net", " BBS", ""]
SYSOP_FIRST = ["Alma", "Bram", "Cora", "Dunstan", "Edie", "Fenn", "Greta", "Hal", "Isla", "Jory",
               "Kit", "Lena", "Milo", "Nora", "Otto", "Peg", "Quin", "Rosa", "Saul", "Tess",
               "Ulla", "Vic", "Wade", "Xena", "Yves", "Zoe", "Bj\u00f6rn", "Ren\u00e9e",
               "\u00c5sa"]
SYSOP_LAST = ["Abbot", "Birkett", "Coombe", "Dowling", "Esk", "Fairweather", "Gill", "Haddow",
              "Ingle", "Jessop", "Kirkby", "Lusk", "Marlow", "Nance", "Orchard", "Pym", "Quayle",
              "Rudd", "Skerritt", "Tuck", "Underhill", "Varley", "Wragg", "Yeoman", "M\u00fcller",
              "Nu\u00f1ez"]
SPEEDS = ["2400", "9600", "9600", "14400", "14400", "16800", "28800", "33600"]
FLAGS = ["CM", "XA", "V32B", "V42B", "MNP", "HST", "H16", "ZYX", "V34", "XW", "U,ENC", "LO",
         "IBN:bbs.example.invalid", "INA:gate.example.invalid", "#02", "U,TAN", "PING"]


def made_up_addresses():
    """Every address of nets and nodes 001 to 999, net by net, but those of the named boards
    and of the targets that are not listed."""
    taken = {board[0] for board in BOARDS} | set(NOT_LISTED)
    for net in range(1, 1000):
        for node in range(1, 1000):
            address = "%03d/%03d" % (net, node)
            if address not in taken:
                yield address


def made_up_line(n, address):
    """Line n (counting from 0) of the made-up boards, at address, without its line end: blank-
    padded columns; every 9th line without its trailing blanks, every 53rd with flags past
    column 80 (up to a few hundred characters)."""
    city = CITIES[n * 5 % len(CITIES)]
    other = " %-14s 555-%04d %s" % (city, n % 10000, SPEEDS[n * 3 % len(SPEEDS)])
    board = BOARD_FIRST[n * 7 % len(BOARD_FIRST)] + " " + BOARD_SECOND[n * 11 % len(BOARD_SECOND)]
    if len(board + BOARD_KIND[n * 3 % len(BOARD_KIND)]) <= 21:
        board += BOARD_KIND[n * 3 % len(BOARD_KIND)]
    if n % 211 == 100:
        board = "*" + board[:19] + "*"
    sysop = (SYSOP_FIRST[n * 13 % len(SYSOP_FIRST)] + " "
             + SYSOP_LAST[n * 17 % len(SYSOP_LAST)])[:19]
    line = address + other.ljust(33) + board.ljust(21) + sysop.ljust(19)
    if n % 9 == 4:
        line = line.rstrip(" ")
    elif n % 53 == 17:
        count = 3 + n * 7 % 40
        line += " " + ",".join(FLAGS[(n + k) * 5 % len(FLAGS)] for k in range(count))
    return line


def made_up_node_list():
    """The made-up part of the node list, line by line without line ends, without end: a header
    of comments, then each net's comment line and boards; after net 999, net 001 again."""
    yield "; NODELIST.BBS of the sample host: made-up boards and sysops"
    yield ";"
    yield (";" + "Net/No".ljust(7) + "City".ljust(15) + "Phone".ljust(9) + "Speed".ljust(8)
           + "Board name".ljust(21) + "Sysop")
    n = 0
    for turn in itertools.count(1):
        net = None
        for address in made_up_addresses():
            if address[:3] != net:
                net = address[:3]
                yield "; Net %s (list %d): %s and round about" % (net, turn,
                                                                 CITIES[int(net) % len(CITIES)])
            yield made_up_line(n, address)
            n += 1


def write_node_list(path, lines):
    """The node list of lines lines (at least the named boards): made-up boards, then BOARDS."""
    with open(path, "wb") as out:
        made_up = itertools.islice(made_up_node_list(), max(0, lines - len(BOARDS)))
        while True:
            chunk = list(itertools.islice(made_up, 65536))
            if not chunk:
                break
            out.write(("\r\n".join(chunk) + "\r\n").encode("cp437"))
        for board in BOARDS:
            out.write(node_list_line(*board).encode("cp437") + b"\r\n")


def field(text, width):
    data = text.encode("cp437")
    assert len(data) <= width
    return data + b"\0" * (width - len(data))


def record(number, sender, receiver, subject, date, net, time, weekday, node):
    data = (b"\0" + struct.pack("<h", number) + field(sender, 31) + field(receiver, 31)
            + field(subject, 31) + field(date, 9) + struct.pack("<h", net) + field(time, 6)
            + bytes([weekday, 0, 0]) + struct.pack("<h", node) + b"\x01\0" + b"\0" * 6
            + b"\0\0")
    assert len(data) == 128
    return data


def message_text(number, sender):
    lines = [
        "\x18SOM%d" % ((number - 1) % 10),
        "Hello Mara,",
        "",
        "Message %d of the sample area, from %s." % (number, sender),
        "The echo list is on its way.",
        "",
        "--- Sample host",
    ]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) >= 3 else 47
    lines = int(sys.argv[3]) if len(sys.argv) == 4 else len(BOARDS)
    gt = os.path.join(root, "GT")
    write_node_list(os.path.join(gt, "NODELIST.BBS"), lines)
    area = os.path.join(gt, "MAIN")
    os.makedirs(os.path.join(area, "GTMSGS"), exist_ok=True)
    with open(os.path.join(area, "MESSAGE.CTL"), "wb") as ctl:
        for number in range(1, count + 1):
            sender = EARLIER_SENDERS[number % len(EARLIER_SENDERS)]
            day = 1 + number % 28
            ctl.write(record(number, sender, "Mara Quill", "Echo list", "11-%02d-26" % day,
                             123, "14:%02d" % (number % 60), 1 + number % 7, 1))
            name = os.path.join(area, "GTMSGS", "%05d.MES" % ((number + 9) // 10))
            with open(name, "ab") as mes:
                mes.write(message_text(number, sender))
    local = os.path.join(gt, "LOCAL")
    os.makedirs(os.path.join(local, "GTMSGS"), exist_ok=True)
    with open(os.path.join(local, "MESSAGE.CTL"), "wb") as ctl:
        ctl.write(bytes(128))


if __name__ == "__main__":
    main()
