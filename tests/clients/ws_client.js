// A feed client on Node.js with npm's ws, as a training application written
// for Node would feed the HUD.
//
//   node ws_client.js URL
//
// Prints "open" once connected. Then each line on standard input, "text JSON"
// or "binary JSON", is sent as a message of that kind (binary: a Buffer of the
// JSON), at once and again every second until the next line, as a ride's
// numbers come. At the end of the input it closes with the closing handshake
// and exits 0 once the HUD has answered it with a normal close.
'use strict';

const readline = require('node:readline');
const WebSocket = require('ws');

const url = process.argv[2];
if (!url) {
  console.error('usage: node ws_client.js URL');
  process.exit(2);
}

const hud = new WebSocket(url);
let again = null;

hud.on('error', (error) => {
  console.error(`ws_client: ${error.message}`);
  process.exit(1);
});
hud.on('close', (code) => {
  if (code !== 1000) console.error(`ws_client: closed with code ${code}`);
  process.exit(code === 1000 ? 0 : 1);
});
hud.on('open', () => {
  console.log('open');
  const lines = readline.createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    const space = line.indexOf(' ');
    const kind = line.slice(0, space);
    const json = line.slice(space + 1);
    if (kind !== 'text' && kind !== 'binary') {
      console.error(`ws_client: a line starts with "text " or "binary ", not: ${line}`);
      process.exit(2);
    }
    // The frame's kind is said, not left to ws's guess from the data's type.
    const binary = kind === 'binary';
    const data = binary ? Buffer.from(json, 'utf8') : json;
    const send = () => hud.send(data, { binary });
    clearInterval(again);
    send();
    again = setInterval(send, 1000);
  });
  lines.on('close', () => {
    clearInterval(again);
    hud.close(1000);
  });
});
