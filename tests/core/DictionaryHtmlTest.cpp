// A dictionary's HTML entry made harmless before the popup shows it.
#include "DictionaryHtml.h"

#include <gtest/gtest.h>

TEST(DictionaryHtml, KeepsTheLookAndDropsWhatRunsOrLoads)
{
    const struct
    {
        const char* html;
        const char* kept;
    } cases[] = {
        // What a dictionary's entry looks like stays.
        {"<b>run</b> <i>v.</i><br>跑；奔跑", "<b>run</b> <i>v.</i><br>跑；奔跑"},
        {"<FONT COLOR=green size='2'>n.</FONT>", "<font color=\"green\" size=\"2\">n.</font>"},
        {"<ol><li>one</li><li>two</li></ol>", "<ol><li>one</li><li>two</li></ol>"},
        {"<span style=\"color: #c00; font-weight: bold\">x</span>",
         "<span style=\"color: #c00; font-weight: bold\">x</span>"},
        {"a &amp; b &lt;c&gt;", "a &amp; b &lt;c&gt;"},
        {"1 < 2 > 0", "1 &lt; 2 &gt; 0"},
        // Scripts go with their content, however they are written.
        {"<script>alert(1)</script>ok", "ok"},
        {"<SCRIPT type=text/javascript>document.title='x'</SCRIPT >ok", "ok"},
        {"<script>never closed", ""},
        {"<scr<script>x</script>ipt>y", "xipt&gt;y"},
        {"<svg onload=alert(1)><script>x</script></svg>z", "z"},
        {"<style>body{background:url(http://example.com/x)}</style>z", "z"},
        // Event attributes, links and loads go; the element stays when it is harmless.
        {"<b onclick=\"alert(1)\" onmouseover='x'>w</b>", "<b>w</b>"},
        {"<a href=\"javascript:alert(1)\">w</a>", "<a>w</a>"},
        {"<a href=\"bword://run\" title=\"see\">run</a>", "<a title=\"see\">run</a>"},
        {"<img src=\"http://example.com/x.png\" onerror=alert(1)>w", "w"},
        {"<iframe src=\"http://example.com\"></iframe>w", "w"},
        {"<object data=x.swf><param name=a></object>w", "w"},
        {"<form action=http://example.com><input name=q><button>go</button></form>w", "gow"},
        {"<link rel=stylesheet href=http://example.com/x.css>w", "w"},
        {"<meta http-equiv=refresh content=\"0;url=http://example.com\">w", "w"},
        {"<base href=http://example.com/>w", "w"},
        // Styles that could load something, or hide such a load, go.
        {"<span style=\"background:url(http://example.com/x)\">w</span>", "<span>w</span>"},
        {"<span style=\"background:u\\72l(x)\">w</span>", "<span>w</span>"},
        {"<span style=\"background:u&#114;l(x)\">w</span>", "<span>w</span>"},
        {"<div style=\"width: expression(alert(1))\">w</div>", "<div>w</div>"},
        // An attribute value cannot break out of its quotes.
        {"<span title='a\"><script>alert(1)</script>'>w</span>",
         "<span title=\"a&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">w</span>"},
        // Comments, declarations and bogus tags show nothing.
        {"<!-- <script>x</script> -->w<!DOCTYPE html><?xml x?></ >", "w"},
        {"<!-- never closed", ""},
        {"w<b", "w"},
        {"<", "&lt;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitisedDictionaryHtml(c.html), c.kept) << c.html;
}
