/*
 * Holds the whole web page as one string, with the script that keeps the card current. The script
 * is one endless loop: it fetches the picture with the tag of the last one, waits until the new
 * one has loaded or failed, and asks again, so its requests never overlap. A 304 keeps the tag and
 * asks again at once. An exception or any status but 200 and 304 drops the tag and pauses a
 * second, so the next request is unconditional.
 */
#include "stream/StreamPage.h"

namespace brisolo::stream {

QByteArray page()
{
    // The script's scale must stay within kMinScale and kMaxScale, or each fetch is refused with
    // 400: a devicePixelRatio of 1 gives 2, 2.5 gives 3 and 5 gives 4. Dividing by the same scale
    // lays out a 600-pixel picture at 2 as 300 CSS pixels.
    return QByteArrayLiteral(R"page(<!doctype html>
<html>
<head>
<meta charset="utf-8">
<title>Brisolo HUD card</title>
<style>
html, body { margin: 0; background: transparent; overflow: hidden; }
#card { position: fixed; left: 0; bottom: 0; display: none; }
#size { display: none; position: fixed; left: 8px; top: 8px; padding: 6px 10px; font: 16px sans-serif;
        color: #fff; background: rgba(0, 0, 0, 0.75); border-radius: 6px; }
:target#size { display: block; }
</style>
</head>
<body>
<img id="card" alt="">
<div id="size"></div>
<script>
"use strict";
// Pixels per point: sharp on the source's own scale, and at least two so the
// card stays sharp when the streamer enlarges it in the scene.
const scale = Math.min(4, Math.max(2, Math.ceil(window.devicePixelRatio || 1)));
const card = document.getElementById("card");
const size = document.getElementById("size");
let tag = null;
let shown = null;

function sleep(ms) { return new Promise(done => setTimeout(done, ms)); }

function show(blob) {
  return new Promise(done => {
    const url = URL.createObjectURL(blob);
    const next = new Image();
    next.onload = () => {
      const w = Math.round(next.naturalWidth / scale), h = Math.round(next.naturalHeight / scale);
      card.src = url;
      card.style.width = w + "px";
      card.style.height = h + "px";
      card.style.display = "block";
      if (shown) URL.revokeObjectURL(shown);
      shown = url;
      const said = "Browser source size: " + w + " \u00d7 " + h;
      document.title = "Brisolo HUD card (" + w + " \u00d7 " + h + ")";
      size.textContent = said;
      done();
    };
    next.onerror = () => { URL.revokeObjectURL(url); done(); };
    next.src = url;
  });
}

async function follow() {
  for (;;) {
    try {
      const headers = tag ? { "If-None-Match": tag } : {};
      const answer = await fetch("/card.png?scale=" + scale, { cache: "no-store", headers });
      if (answer.status === 200) {
        const blob = await answer.blob();
        tag = answer.headers.get("ETag");
        await show(blob);
      } else if (answer.status !== 304) {
        tag = null;
        await sleep(1000);
      }
    } catch (e) {
      // The HUD stopped sharing, or quit: ask again until it is back.
      tag = null;
      await sleep(1000);
    }
  }
}
follow();
</script>
</body>
</html>
)page");
}

} // namespace brisolo::stream
