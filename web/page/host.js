// The page around the game: the bridge between the game and its host portal, and a simulated
// portal for development and tests. A real portal replaces the bodies of the `nosignalHost`
// methods with its SDK's calls and answers through `nosignal.call`.
"use strict";

(function () {
  var params = new URLSearchParams(location.search);
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $("canvas");

  // Game options from the address: ?args=--mode 1 --autoplay (spaces or +).
  var args = (params.get("args") || "").trim();
  args = args ? args.split(/\s+/) : [];

  // What the page calls in the game, by the entry point's name, with at most one argument.
  var argTypes = {
    DataLoaded: "string", DevLinkLoaded: "string", ForceLang: "number", SignedIn: "number",
    DataSaved: null, PromoActive: null, AdShown: null, Rewarded: null, RewardedClosed: null,
  };
  var ready = false;
  var early = [];
  var nosignal = window.nosignal = {
    call: function (name, arg) {
      if (!(name in argTypes)) throw new Error("no entry point " + name);
      if (!ready) { early.push([name, arg]); return; }
      var t = argTypes[name];
      if (t === null) Module.ccall(name, null, [], []);
      else Module.ccall(name, null, [t], [t === "number" ? Number(arg) : String(arg == null ? "" : arg)]);
    },
  };

  // The simulated portal keeps its own namespace, apart from the game's saved data.
  var portal = "nosignal-portal:";
  var store = {
    get: function (k) { try { return localStorage.getItem(portal + k); } catch (e) { return null; } },
    set: function (k, v) { try { localStorage.setItem(portal + k, v); return true; } catch (e) { return false; } },
  };
  var adSeconds = Math.max(1, Number(params.get("adSeconds")) || 3);
  var host = window.nosignalHost = {
    calls: [],        // every request and notice, for tests and for a look in the console
    gameplay: false,
    adOpen: null,
    note: function (what) { host.calls.push(what); },

    gameReady: function () {
      host.note("gameReady");
      if (params.get("devlink")) nosignal.call("DevLinkLoaded", params.get("devlink"));
      if (params.get("promo") === "1") nosignal.call("PromoActive");
    },
    signIn: function () {
      host.note("signIn");
      setTimeout(function () { nosignal.call("SignedIn", 1); }, 50);
    },
    saveCloud: function (data) {
      host.note("saveCloud");
      var ok = store.set("cloud", data);
      setTimeout(function () { if (ok) nosignal.call("DataSaved"); }, 50);
    },
    loadCloud: function () {
      host.note("loadCloud");
      var data = store.get("cloud") || "";
      setTimeout(function () { nosignal.call("DataLoaded", data); }, 50);
    },
    submitScore: function (score) {
      host.note("submitScore " + score);
      var best = Number(store.get("score") || 0);
      if (Number(score) > best) store.set("score", String(score));
    },
    showInterstitial: function () { host.note("showInterstitial"); showAd(false); },
    showRewarded: function () { host.note("showRewarded"); showAd(true); },
    gameplayStart: function () { host.gameplay = true; host.note("gameplayStart"); },
    gameplayStop: function () { host.gameplay = false; host.note("gameplayStop"); },
    pointerLockWanted: function (wanted) { lockWanted = wanted === "1"; updateLock(); },
    gameEnded: function (code) {
      host.note("gameEnded " + code);
      document.body.classList.remove("playing");
      $("ended").classList.add("on");
    },
  };

  // An ad of the simulated portal: a few seconds of overlay. A rewarded one grants its reward
  // only when it ran to the end; closing it early grants nothing.
  function showAd(rewarded) {
    var left = adSeconds;
    var ad = $("ad");
    $("adTitle").textContent = rewarded ? "Rewarded ad" : "Advertisement";
    $("adCount").textContent = left;
    $("adClose").style.display = rewarded ? "" : "none";
    ad.classList.add("on");
    host.adOpen = rewarded ? "rewarded" : "interstitial";
    var timer = setInterval(function () {
      left -= 1;
      $("adCount").textContent = Math.max(left, 0);
      if (left <= 0) finish(true);
    }, 1000);
    function finish(watched) {
      clearInterval(timer);
      ad.classList.remove("on");
      $("adClose").onclick = null;
      host.adOpen = null;
      host.note((rewarded ? "rewarded " : "interstitial ") + (watched ? "watched" : "closed"));
      if (rewarded) {
        if (watched) nosignal.call("Rewarded");
        nosignal.call("RewardedClosed");
      } else {
        nosignal.call("AdShown");
      }
    }
    $("adClose").onclick = function () { finish(false); };
  }

  // Mouse capture: the browser grants it only on a click once it has been released, so when
  // the game wants it and does not have it, a click on the veil asks again.
  var lockWanted = false;
  var lockTimer = 0;
  function updateLock() {
    clearTimeout(lockTimer);
    var veil = $("lock");
    if (!lockWanted || document.pointerLockElement === canvas) { veil.classList.remove("on"); return; }
    // A moment's grace: the lock requested right after a click usually comes through.
    lockTimer = setTimeout(function () {
      if (lockWanted && document.pointerLockElement !== canvas) veil.classList.add("on");
    }, 400);
  }
  function requestLock() {
    try {
      var p = canvas.requestPointerLock();
      if (p && p.catch) p.catch(function () {});
    } catch (e) {}
  }
  $("lock").addEventListener("mousedown", function (e) { e.preventDefault(); requestLock(); });
  canvas.addEventListener("mousedown", function () {
    if (lockWanted && document.pointerLockElement !== canvas) requestLock();
  });
  document.addEventListener("pointerlockchange", updateLock);

  // Full screen from a gesture: the button, Alt+Enter, and a phone's first touch (which also
  // tries to hold the screen in landscape).
  function toggleFullscreen() {
    var el = document.documentElement;
    if (document.fullscreenElement) { document.exitFullscreen().catch(function () {}); return; }
    if (el.requestFullscreen) el.requestFullscreen().catch(function () {});
  }
  $("fullscreen").addEventListener("click", function () { toggleFullscreen(); canvas.focus(); });
  window.addEventListener("keydown", function (e) {
    if (e.key === "Enter" && e.altKey) { e.preventDefault(); toggleFullscreen(); }
  }, true);
  var mobile = /Android|iPhone|iPad|iPod|Mobile|Silk|Opera Mini/i.test(navigator.userAgent) ||
      ((navigator.maxTouchPoints || 0) > 0 && matchMedia("(pointer: coarse)").matches);
  if (mobile) document.body.classList.add("mobile");
  if (mobile && params.get("fullscreen") !== "0") {
    canvas.addEventListener("touchend", function once() {
      canvas.removeEventListener("touchend", once);
      var el = document.documentElement;
      if (!document.fullscreenElement && el.requestFullscreen) {
        el.requestFullscreen().then(function () {
          if (screen.orientation && screen.orientation.lock)
            return screen.orientation.lock("landscape");
        }).catch(function () {});
      }
    });
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) $("progress").style.width = (100 * Number(m[1]) / Number(m[2])) + "%";
    },
    onRuntimeInitialized: function () {
      ready = true;
      $("loading").classList.remove("on");
      document.body.classList.add("playing");
      canvas.focus();
      var queued = early;
      early = [];
      queued.forEach(function (c) { nosignal.call(c[0], c[1]); });
    },
    onAbort: function (what) {
      $("status").textContent = "The game could not start: " + what;
      $("loading").classList.add("on");
    },
  };
})();
