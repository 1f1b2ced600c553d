// The browser build in a real browser: Debian's Chromium, driven by playwright-core, against
// the page and the bundle in build/web (NOSIGNAL_WEB_BUILD). Pictures go to
// NOSIGNAL_TEST_SHOTS when it is set.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = process.env.NOSIGNAL_WEB_BUILD || path.resolve(here, "../../build/web");
const shots = process.env.NOSIGNAL_TEST_SHOTS || "";
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

let server;
let browser;
let base;

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, "nosignal.wasm")), `no web build in ${buildDir}`);
  server = await serve(buildDir, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  // No GPU here: WebGL runs on SwiftShader. The sandbox only refuses to start as root.
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio",
    "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: chromiumPath, args });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Small pictures: the browser draws them in software here.
const desktop = { viewport: { width: 960, height: 540 } };
// A point of the desktop page by its share of the width and height (the interface scales).
const phone = {
  viewport: { width: 740, height: 360 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/120.0 Mobile Safari/537.36",
};

// A page of the game with its event stream (the --events lines) and its log lines collected.
async function open(query, options = desktop, init) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const game = { context, page, events: [], logs: [], errors: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith('{"t":')) {
      try { game.events.push(JSON.parse(text)); return; } catch {}
    }
    game.logs.push(text);
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  if (init) await page.addInitScript(init);
  await page.goto(base + query);
  return game;
}

async function until(what, check, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 150));
  }
}

const state = (game) =>
  game.page.evaluate(() => JSON.parse(Module.ccall("GameState", "string", [], [])));
// Clicks the control that reads so, wherever the layout puts it.
const clickLabel = async (game, label) => {
  const c = await game.page.evaluate(
      (l) => JSON.parse(Module.ccall("ControlAt", "string", ["string"], [l])), label);
  assert.ok(c.x !== undefined, `no control reads "${label}"`);
  const box = await game.page.locator("canvas").boundingBox();
  await game.page.mouse.click(Math.round(box.x + c.x * box.width), Math.round(box.y + c.y * box.height));
};
const hostCalls = (game) => game.page.evaluate(() => window.nosignalHost.calls.slice());
// The first event of a type (after the first `from` events) that matches.
const event = (game, type, match = () => true, from = 0) =>
  until(`a ${type} event`, () => game.events.slice(from).find((e) => e.type === type && match(e)));
const listenerGain = (game) =>
  game.page.evaluate(() => (typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.gain.gain.value : null));
const audioState = (game) =>
  game.page.evaluate(() => {
    for (const id in AL.contexts) return AL.contexts[id].audioCtx.state;
    return null;
  });
const call = (game, name, arg) => game.page.evaluate(([n, a]) => window.nosignal.call(n, a), [name, arg]);

// Into a level that has finished its intro (the player can be paused and moved from then on).
async function inLevel(game) {
  await event(game, "scene", (e) => e.index === 1);
  await until("the intro's end", async () => (await state(game)).time > 9);
}

// A screenshot, kept when asked for, with the spread of its brightness and how many colours it
// holds (a flat or black picture has neither).
async function picture(game, name) {
  const png = await game.page.screenshot();
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, name + ".png"), png);
  }
  return game.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0, sum2 = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) {
      const y = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
      sum += y;
      sum2 += y * y;
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    }
    const n = d.length / (4 * 7);
    return { spread: Math.sqrt(sum2 / n - (sum / n) ** 2), colours: colours.size, pixels: d, w: c.width };
  }, png.toString("base64"));
}

const differ = (a, b) => {
  let changed = 0;
  for (let i = 0; i < a.pixels.length; i += 4 * 11) if (Math.abs(a.pixels[i] - b.pixels[i]) > 24) changed++;
  return changed / (a.pixels.length / (4 * 11));
};

test("the menu draws, the portal hears the game is ready, and ForceLang switches the texts", async () => {
  const game = await open("?args=--events");
  await until("gameReady", async () => (await hostCalls(game)).includes("gameReady"));
  await event(game, "language", (e) => e.rus === false);
  await new Promise((r) => setTimeout(r, 1500));
  const english = await picture(game, "desktop-menu-en");
  assert.ok(english.spread > 12 && english.colours > 50, `menu looks flat: ${JSON.stringify({ s: english.spread, c: english.colours })}`);

  await call(game, "ForceLang", 0);
  await event(game, "language", (e) => e.rus === true);
  await new Promise((r) => setTimeout(r, 800));
  const russian = await picture(game, "desktop-menu-ru");
  assert.ok(differ(english, russian) > 0.003, "the texts did not change with the language");

  await call(game, "ForceLang", 7);
  await until("English again", () => game.events.filter((e) => e.type === "language").at(-1).rus === false);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a level starts from a click on a mode, and the portal hears gameplay start", async () => {
  const game = await open("?args=--events");
  await until("gameReady", async () => (await hostCalls(game)).includes("gameReady"));
  await new Promise((r) => setTimeout(r, 500));
  await clickLabel(game, "Practice");
  await event(game, "scene", (e) => e.index === 1);
  await until("gameplayStart", async () => (await hostCalls(game)).includes("gameplayStart"));
  await until("the intro's end", async () => (await state(game)).time > 9);
  const level = await picture(game, "desktop-level-practice");
  assert.ok(level.spread > 5, "the level looks flat");
  await game.context.close();
});

test("the bot plays a round from ?args=--mode 1 --autoplay", async () => {
  const game = await open("?args=--mode+1+--autoplay+--seed+5+--events");
  await event(game, "scene", (e) => e.index === 1);
  await event(game, "bot");
  const start = (await state(game)).player;
  await until("the bot walking", async () => {
    const p = (await state(game)).player;
    return p && Math.hypot(p[0] - start[0], p[2] - start[2]) > 1;
  }, 90000);
  const shot = await picture(game, "desktop-level-bot");
  assert.ok(shot.spread > 5);
  // The bot needs no mouse: nothing asks the player to click.
  assert.equal(await game.page.locator("#lock.on").count(), 0);
  await game.context.close();
});

test("leaving a level: the interstitial mutes and freezes the game, and the record survives a reload", async () => {
  const game = await open("?args=--mode+0+--events&adSeconds=2");
  await inLevel(game);
  await until("sound on", async () => (await listenerGain(game)) > 0.3);
  await game.page.keyboard.press("Escape");
  await until("paused", async () => (await state(game)).timeScale === 0);
  await new Promise((r) => setTimeout(r, 600));  // the panel is up and laid out
  await clickLabel(game, "Main menu");
  await until("the ad", async () => (await hostCalls(game)).includes("showInterstitial"));
  assert.equal(await game.page.locator("#ad.on").count(), 1);
  await picture(game, "desktop-interstitial");
  const during = await state(game);
  const adAt = game.events.length;
  assert.equal(during.volume, 0);
  assert.equal(await listenerGain(game), 0);
  assert.equal(await game.page.evaluate(() => window.nosignalHost.gameplay), false);
  await new Promise((r) => setTimeout(r, 700));
  assert.equal((await state(game)).time, during.time, "the game ran under the ad");
  assert.equal(during.scene, 1);
  await event(game, "scene", (e) => e.index === 0, adAt);
  assert.ok((await hostCalls(game)).includes("interstitial watched"));
  await until("sound back", async () => (await state(game)).volume === 1 && (await listenerGain(game)) > 0.3);

  // The level's attempt was saved on the way out; a reload finds it.
  await until("the saved attempt", () => game.page.evaluate(() => {
    const t = localStorage.getItem("nosignal:GAME_DATA");
    return t && JSON.parse(t).attemptsCount >= 1;
  }));
  game.events.length = 0;
  game.logs.length = 0;
  await game.page.goto(base + "?args=--events");
  await until("the record loaded", () => game.logs.includes("LOCAL data loaded."));
  assert.ok(!game.logs.includes("Local saved data not found. New save created."));
  const record = await game.page.evaluate(() => JSON.parse(localStorage.getItem("nosignal:GAME_DATA")));
  assert.ok(record.attemptsCount >= 1);
  // The simulated portal keeps its cloud copy in a namespace of its own.
  const cloud = await game.page.evaluate(() => localStorage.getItem("nosignal-portal:cloud"));
  assert.ok(cloud && JSON.parse(cloud).attemptsCount >= 1);
  await game.context.close();
});

test("a write the browser refuses is a failed save, not a saved one", async () => {
  const full = await open("?args=--events", desktop, () => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (String(k).startsWith("nosignal:")) throw new DOMException("full", "QuotaExceededError");
      return set.call(this, k, v);
    };
  });
  await until("the failed save", () => full.logs.includes("Local data save failed"));
  assert.ok(full.logs.some((l) => l.startsWith("The browser refused to store the saved data")));
  assert.ok(!full.events.some((e) => e.type === "saved"), "a refused write was reported as saved");
  await full.context.close();
});

test("hiding the page pauses the level and silences it; showing it brings the sound back", async () => {
  const game = await open("?args=--mode+0+--events");
  await inLevel(game);
  await until("gameplay", () => game.page.evaluate(() => window.nosignalHost.gameplay));
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = Date.now();
  await until("silence", async () => (await audioState(game)) === "suspended", 2000);
  assert.ok(Date.now() - hiddenAt < 2000);
  assert.equal(await game.page.evaluate(() => window.nosignalHost.gameplay), false);
  await setHidden(false);
  await until("the pause", async () => (await state(game)).timeScale === 0, 5000);
  await until("sound again", async () => (await audioState(game)) === "running", 5000);
  await game.context.close();
});

// Touch points through the browser's own input pipeline (real touch events, several fingers).
async function fingers(game) {
  const cdp = await game.context.newCDPSession(game.page);
  return (type, points) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function phoneLevel() {
  const game = await open("?args=--mode+0+--events&fullscreen=0", phone);
  await inLevel(game);
  return { game, touch: await fingers(game) };
}

test("a phone in landscape: two fingers at once reach the game, and the right one turns the view", async () => {
  const { game, touch } = await phoneLevel();
  const before = await state(game);
  assert.deepEqual(before.screen, [1480, 720], "the canvas follows the page at the pixel ratio, capped at 2");
  await touch("touchStart", [[1, 130, 290]]);
  await touch("touchStart", [[1, 130, 290], [2, 560, 180]]);
  for (let i = 1; i <= 10; i++) {
    await touch("touchMove", [[1, 130, 290 - i * 7], [2, 560 + i * 8, 180]]);
    await new Promise((r) => setTimeout(r, 60));
  }
  assert.equal((await state(game)).touches, 2);
  await picture(game, "phone-level-en");
  await touch("touchEnd", []);
  await until("the fingers gone", async () => (await state(game)).touches === 0, 5000);
  const after = await state(game);
  assert.ok(Math.abs(after.yaw - before.yaw) > 2, `the view turned only ${after.yaw - before.yaw} degrees`);
  assert.equal(await game.page.locator("#lock.on").count(), 0, "a phone never asks for the mouse");
  await game.context.close();
});

// The movement stick appears where the left thumb lands; until the touch controls route that
// press to it, the stick does not move the player.
test("a phone in landscape walks the player with the left thumb's stick", async () => {
  const { game, touch } = await phoneLevel();
  const before = await state(game);
  await touch("touchStart", [[1, 130, 290]]);
  for (let i = 1; i <= 8; i++) {
    await touch("touchMove", [[1, 130, 290 - i * 10]]);
    await new Promise((r) => setTimeout(r, 60));
  }
  await new Promise((r) => setTimeout(r, 2500));
  await touch("touchEnd", []);
  const after = await state(game);
  const moved = Math.hypot(after.player[0] - before.player[0], after.player[2] - before.player[2]);
  await game.context.close();
  assert.ok(moved > 0.5, `the player moved only ${moved}`);
});

test("a phone shows the menu in Russian from its language, and asks to be turned in portrait", async () => {
  const game = await open("?args=--events&fullscreen=0", { ...phone, locale: "ru-RU" });
  await event(game, "language", (e) => e.rus === true);
  await new Promise((r) => setTimeout(r, 1500));
  const menu = await picture(game, "phone-menu-ru");
  assert.ok(menu.spread > 12);
  await game.page.setViewportSize({ width: 390, height: 844 });
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await game.page.locator("#rotate").isVisible(), true);
  await picture(game, "phone-portrait");
  await game.context.close();
});
