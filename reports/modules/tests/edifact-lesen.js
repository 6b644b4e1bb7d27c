// Reads an EDIFACT file (Windows-1252) with the npm package "edifact" and prints its segments as JSON; the
// character set follows the UNB segment's syntax identifier (UNOC):
// node edifact-lesen.js <tool folder> <file>
'use strict';
const Reader = require(process.argv[2] + '/node_modules/edifact/reader.js');
const fs = require('fs');
const text = fs.readFileSync(process.argv[3], 'latin1');
const reader = new Reader({ autoDetectEncoding: true });
process.stdout.write(JSON.stringify(reader.parse(text)));
