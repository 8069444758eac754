#!/usr/bin/env python3
"""Builds the bundled sample lesson "示例/Sally's First Train Ride".

The story is the program's own text. Each sentence is spoken by espeak-ng (English
voice) into a WAV file; the clips are trimmed of their own leading and trailing silence
and joined with 0.6 s of silence, so the start of every sentence's speech is known to the
sample. lame encodes the result (mono, 22.05 kHz, about 48 kbit/s; its gapless header lets
players cut the encoder delay, so the times hold in the MP3). Written beside it:

  - the LRC file: [ti:...] and one [mm:ss.xx] tag per sentence at the start of its
    speech (rounded down to the hundredth), UTF-8, CR LF line ends;
  - the lesson data file (.run): one stored text record (tag FF FE FF, length,
    UTF-16LE text) holding the XML document with the Chinese whole-lesson translation,
    no stored sentence entries and two new words.

Usage: make_sample_lesson.py OUTPUT_FOLDER   (run through make_sample_lesson.sh)
Needs espeak-ng and lame. The output is the same on every run with the same versions.
"""
import array
import os
import struct
import subprocess
import sys
import tempfile
import wave
from xml.sax.saxutils import escape

TITLE = "Sally's First Train Ride"

STORY = [
    ("Sally was seven years old when she rode a train for the first time.",
     "萨莉七岁那年第一次坐火车。"),
    ("Her grandmother lived by the sea, three hours away from the city.",
     "她的奶奶住在海边，离城里有三个小时的路程。"),
    ("Early on Saturday morning, Sally and her father walked to the station.",
     "星期六一大早，萨莉和爸爸走路去火车站。"),
    ("The station was big and noisy, and people hurried in every direction.",
     "车站又大又吵，人们朝四面八方匆匆走去。"),
    ("Her father bought two tickets and showed her the clock on the wall.",
     "爸爸买了两张车票，又指给她看墙上的钟。"),
    ("\"Our train leaves at eight o'clock,\" he said. \"Don't let go of my hand.\"",
     "“我们的火车八点开，”他说，“别松开我的手。”"),
    ("When the long blue train arrived, Sally held her breath.",
     "那列长长的蓝色火车进站时，萨莉屏住了呼吸。"),
    ("They found two seats next to a large, clean window.",
     "他们在一扇又大又干净的窗户旁找到了两个座位。"),
    ("Soon fields, rivers and small villages rushed past the glass.",
     "不一会儿，田野、河流和小村庄从窗外飞驰而过。"),
    ("A kind woman with a cart sold them warm bread and apple juice.",
     "一位推着小车的和气阿姨卖给他们热乎乎的面包和苹果汁。"),
    ("Sally counted forty cows and one very surprised horse.",
     "萨莉数了四十头牛，还有一匹十分惊讶的马。"),
    ("When the train reached the sea, Grandma was waiting on the platform with open arms.",
     "火车到达海边时，奶奶正张开双臂在站台上等着她。"),
]

NEW_WORDS = ["platform", "hurried", "surprised"]

RATE = 22050
LEAD_IN = 0.5       # silence before the first sentence, seconds
GAP = 0.6           # silence between sentences, seconds
TAIL = 0.8          # silence after the last sentence, seconds
THRESHOLD = 300     # sample magnitude that counts as speech


def speak(text, path):
    subprocess.run(["espeak-ng", "-v", "en-us", "-s", "150", "-w", path, "--", text],
                   check=True)
    with wave.open(path, "rb") as clip:
        if clip.getnchannels() != 1 or clip.getsampwidth() != 2 or clip.getframerate() != RATE:
            raise SystemExit("espeak-ng wrote an unexpected WAV format")
        samples = array.array("h", clip.readframes(clip.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    loud = [i for i, s in enumerate(samples) if abs(s) >= THRESHOLD]
    if not loud:
        raise SystemExit("espeak-ng produced silence for: " + text)
    return samples[loud[0]:loud[-1] + 1]


def silence(seconds):
    return array.array("h", bytes(2 * round(seconds * RATE)))


def lrc_tag(seconds):
    hundredths = int(seconds * 100)   # rounded down: the tag never comes after the speech
    minutes, rest = divmod(hundredths, 6000)
    return "[%02d:%02d.%02d]" % (minutes, rest // 100, rest % 100)


def text_record(text):
    """One stored text record: the Unicode tag, the length, the UTF-16LE code units."""
    data = text.encode("utf-16-le")
    n = len(data) // 2
    if n <= 254:
        length = struct.pack("<B", n)
    elif n <= 0xFFFD:
        length = struct.pack("<BH", 0xFF, n)
    else:
        length = struct.pack("<BHI", 0xFF, 0xFFFF, n)
    return b"\xff\xfe\xff" + length + data


def lesson_data():
    translation = "\n".join(chinese for _, chinese in STORY)
    document = ('<?xml version="1.0" encoding="Unicode"?><Data>'
                "<Translation>" + escape(translation) + "</Translation>"
                "<Runs></Runs>"
                "<NewWords>" + escape("\n".join(NEW_WORDS)) + "</NewWords>"
                "</Data>")
    return document.replace("><", ">\r\n<")


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_sample_lesson.py OUTPUT_FOLDER")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, TITLE)

    audio = silence(LEAD_IN)
    starts = []
    with tempfile.TemporaryDirectory() as work:
        for i, (english, _) in enumerate(STORY):
            if i:
                audio.extend(silence(GAP))
            clip = speak(english, os.path.join(work, "%02d.wav" % i))
            starts.append(len(audio) / RATE)
            audio.extend(clip)
        audio.extend(silence(TAIL))

        joined = os.path.join(work, "lesson.wav")
        if sys.byteorder != "little":
            audio.byteswap()
        with wave.open(joined, "wb") as out_wav:
            out_wav.setnchannels(1)
            out_wav.setsampwidth(2)
            out_wav.setframerate(RATE)
            out_wav.writeframes(audio.tobytes())
        subprocess.run(["lame", "--quiet", "-m", "m", "--abr", "48", "--resample", "22.05",
                        "--tt", TITLE, "--ta", "Vocarell", joined, base + ".mp3"], check=True)

    lines = ["[ti:%s]" % TITLE]
    lines += [lrc_tag(start) + english for start, (english, _) in zip(starts, STORY)]
    with open(base + ".lrc", "wb") as lrc:
        lrc.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))

    with open(base + ".run", "wb") as run:
        run.write(text_record(lesson_data()))

    print("%s: %d sentences, %.2f s" % (TITLE, len(STORY), len(audio) / RATE))


if __name__ == "__main__":
    main()
