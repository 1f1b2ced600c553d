// The browser bundle under node plays the same seeded bot round as the native game: every event
// of the stream, in order, with the same times. NOSIGNAL_NATIVE names the native game.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = process.env.NOSIGNAL_WEB_BUILD || path.resolve(here, "../../build/web");
const native = process.env.NOSIGNAL_NATIVE;

const round = ["--headless", "--autoplay", "--mode", "1", "--seed", "5", "--max-seconds", "600", "--events"];
// The bundle finds its .data beside it only from its own folder.
const run = (cmd, args) =>
  execFileSync(cmd, args, { cwd: buildDir, maxBuffer: 64 << 20, stdio: ["ignore", "pipe", "ignore"] }).toString();

test("a seeded bot round under node gives the native event stream", { skip: !native && "NOSIGNAL_NATIVE not set" }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "nosignal-node-"));
  const want = run(native, [...round, "--data-dir", dir]);
  // Node's fetch cannot load a file path; the bundle then reads the .wasm from disk itself.
  const got = run(process.execPath, ["--no-experimental-fetch", "nosignal.js", ...round]);
  const lines = want.trim().split("\n");
  assert.ok(lines.length > 50, "the native round said too little");
  assert.ok(lines.some((l) => l.includes('"type":"bot"')));
  assert.equal(got, want);
});
