"use strict";
// Shared by the four student pages, built into each of them. Pages opened through the
// cloud room address live under "/r/<token>/", so every address is built from that base.
var TH = (function () {
  var m = /^\/r\/([^\/]+)/.exec(location.pathname);
  var base = m ? "/r/" + m[1] + "/" : "/";
  var KEY = "tallyhoop:" + base;
  function stores() {
    var out = [];
    try { out.push(window.sessionStorage); } catch (e) {}
    try { out.push(window.localStorage); } catch (e) {}
    return out;
  }
  // The tab's own copy wins over the shared one, so two tabs keep two seats.
  function load(k) {
    var list = stores();
    for (var i = 0; i < list.length; i++) {
      try {
        var v = list[i].getItem(KEY + k);
        if (v) return JSON.parse(v);
      } catch (e) {}
    }
    return null;
  }
  function save(k, v) {
    stores().forEach(function (s) {
      try {
        if (v == null) s.removeItem(KEY + k);
        else s.setItem(KEY + k, JSON.stringify(v));
      } catch (e) {}
    });
  }
  function session() {
    var s = load("session");
    return s && typeof s.studentId === "string" && typeof s.sessionToken === "string" ? s : null;
  }
  function page(name) { return name ? base + name : (base === "/" ? "/" : base.slice(0, -1)); }
  function go(name) { location.replace(page(name)); }
  async function api(method, path, body) {
    var ctl = typeof AbortController === "function" ? new AbortController() : null;
    var timer = ctl ? setTimeout(function () { ctl.abort(); }, 10000) : 0;
    try {
      var opt = { method: method, cache: "no-store", headers: {} };
      if (ctl) opt.signal = ctl.signal;
      if (body !== undefined) {
        opt.headers["Content-Type"] = "application/json";
        opt.body = JSON.stringify(body);
      }
      var r = await fetch(base + path, opt);
      var data = null;
      try { data = await r.json(); } catch (e) {}
      return { status: r.status, data: data, headers: r.headers };
    } catch (e) {
      return { status: 0, data: null, headers: null };
    } finally {
      clearTimeout(timer);
    }
  }
  async function status(id) {
    var r = await api("GET", "api/status?studentId=" + encodeURIComponent(id));
    return r.status === 200 && r.data && typeof r.data === "object" ? r.data : null;
  }
  // One WebSocket per page, re-opened with back-off; every (re)open starts with "wsJoin",
  // whose replies bring the page back to the game's current state.
  function live(sess, onMsg, onUp) {
    var ws = null, tries = 0, retry = 0, lastIn = 0, stopped = false;
    var url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + base + "ws";
    function send(type, payload) {
      if (!ws || ws.readyState !== 1) return false;
      try { ws.send(JSON.stringify({ type: type, payload: payload })); return true; } catch (e) { return false; }
    }
    function later() {
      if (stopped || retry) return;
      var wait = Math.min(10000, 500 * Math.pow(2, tries++)) * (0.7 + Math.random() * 0.6);
      retry = setTimeout(open, wait);
    }
    function open() {
      clearTimeout(retry);
      retry = 0;
      if (stopped || ws) return;
      var s;
      try { s = new WebSocket(url); } catch (e) { later(); return; }
      ws = s;
      s.onopen = function () {
        lastIn = Date.now();
        send("wsJoin", { studentId: sess.studentId, sessionToken: sess.sessionToken });
        onUp(true);
      };
      s.onmessage = function (ev) {
        if (s !== ws) return;
        lastIn = Date.now();
        tries = 0;
        var msg = null;
        try { msg = JSON.parse(ev.data); } catch (e) {}
        if (msg && typeof msg.type === "string" && msg.type !== "pong")
          onMsg(msg.type, msg.payload && typeof msg.payload === "object" ? msg.payload : {});
      };
      s.onclose = function () {
        if (s !== ws) return;
        ws = null;
        onUp(false);
        later();
      };
      s.onerror = function () { try { s.close(); } catch (e) {} };
    }
    function drop() {
      var s = ws;
      ws = null;
      if (s) { try { s.close(); } catch (e) {} onUp(false); }
      open();
    }
    // A phone waking up or a Wi-Fi coming back often leaves a socket that looks open but is dead.
    function check() {
      if (!ws) { tries = 0; open(); return; }
      if (ws.readyState !== 1) return;
      var t = Date.now();
      send("ping", {});
      setTimeout(function () { if (ws && ws.readyState === 1 && lastIn < t) drop(); }, 6000);
    }
    setInterval(function () {
      if (!ws || ws.readyState !== 1) return;
      if (Date.now() - lastIn > 45000) drop(); else send("ping", {});
    }, 20000);
    document.addEventListener("visibilitychange", function () { if (!document.hidden) check(); });
    window.addEventListener("online", check);
    window.addEventListener("pageshow", function (e) { if (e.persisted) check(); });
    open();
    return {
      send: send,
      up: function () { return !!ws && ws.readyState === 1; },
      stop: function () {
        stopped = true;
        clearTimeout(retry);
        var s = ws;
        ws = null;
        if (s) { try { s.close(); } catch (e) {} }
      }
    };
  }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text != null) e.textContent = String(text);
    return e;
  }
  function $(id) { return document.getElementById(id); }
  function str(v) { return typeof v === "string" ? v : ""; }
  function int(v) { return typeof v === "number" && isFinite(v) ? Math.round(v) : 0; }
  function num(n) { return int(n).toLocaleString(); }
  function ordinal(n) {
    var t = n % 100, u = n % 10;
    return n + (t >= 11 && t <= 13 ? "th" : u === 1 ? "st" : u === 2 ? "nd" : u === 3 ? "rd" : "th");
  }
  // Rank with ties sharing a place: 1 + how many are strictly ahead.
  function rankIn(list, score) {
    var ahead = 0;
    list.forEach(function (e) { if (e && int(e.score) > score) ahead++; });
    return ahead + 1;
  }
  // Shows a connection note only when the socket stays down for a moment.
  function netNote(node) {
    var t = 0;
    return function (up) {
      clearTimeout(t);
      if (up) node.hidden = true;
      else t = setTimeout(function () { node.hidden = false; }, 1500);
    };
  }
  return { base: base, load: load, save: save, session: session, page: page, go: go, api: api, status: status,
           live: live, el: el, $: $, str: str, int: int, num: num, ordinal: ordinal, rankIn: rankIn, netNote: netNote };
})();
