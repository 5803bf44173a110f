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
  // Hosting stops a moment after the server tells the students why, often before a phone could load the next
  // page. So the pages that can follow are fetched while the server is there and drawn in place when needed.
  var kept = {};
  function keep(name) {
    if (name in kept || typeof fetch !== "function") return;
    kept[name] = null;
    fetch(page(name), { cache: "no-store" })
      .then(function (r) { return r.ok ? r.text() : null; })
      .then(function (text) { kept[name] = text; }, function () {});
  }
  function go(name) {
    var html = kept[name];
    if (!html) { location.replace(page(name)); return; }
    // The old page's timers would run on against a document that no longer has their nodes.
    var last = setTimeout(function () {}, 0);
    for (var id = 1; id <= last; id++) { clearTimeout(id); clearInterval(id); }
    history.replaceState(null, "", page(name));
    document.open();
    document.write(html);
    document.close();
  }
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
    keep("done");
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
  // A page lays out at most this much of a text from the deck: laying out ten million letters freezes a phone, and no
  // screen shows more than a few thousand. Longer texts are cut with "…", never inside a surrogate pair.
  var SHOWN_TEXT_LENGTH = 4000;
  function shown(v) {
    v = str(v);
    if (v.length <= SHOWN_TEXT_LENGTH) return v;
    var end = SHOWN_TEXT_LENGTH, last = v.charCodeAt(end - 1);
    if (last >= 0xd800 && last <= 0xdbff) end--;
    return v.slice(0, end) + "\u2026";
  }
  function int(v) { return typeof v === "number" && isFinite(v) ? Math.round(v) : 0; }
  // Digits only, as the projector, the Control Panel and the results write scores and counts: "1000", never "1,000".
  function num(n) { return String(int(n)); }
  function ordinal(n) {
    var t = n % 100, u = n % 10;
    return n + (t >= 11 && t <= 13 ? "th" : u === 1 ? "st" : u === 2 ? "nd" : u === 3 ? "rd" : "th");
  }
  // The names sharing the highest score when two or more do, in the standings' order and joined to be read ("Ann
  // and Cat", "Ann, Cat and Ben"); "" when first place is not shared.
  function sharedFirst(list) {
    var top = null, names = [];
    list.forEach(function (e) {
      if (!e) return;
      var score = int(e.score);
      if (top === null || score > top) { top = score; names = []; }
      if (score === top) names.push(str(e.name));
    });
    return names.length < 2 ? "" : names.slice(0, -1).join(", ") + " and " + names[names.length - 1];
  }
  // Rank with ties sharing a place: 1 + how many are strictly ahead.
  function rankIn(list, score) {
    var ahead = 0;
    list.forEach(function (e) { if (e && int(e.score) > score) ahead++; });
    return ahead + 1;
  }
  // The model's six team colours (red, blue, green, purple, orange, teal), the projector's palette. The teams
  // document lists the teams in the game's order without their colour index, so the page can only go by place in
  // that list: the projector's colour whenever a team's index equals its place, as the setup makes them.
  var TEAM_COLOURS = ["#e53935", "#1e88e5", "#43a047", "#8e24aa", "#fb8c00", "#00897b"];
  function teamColour(i) { return TEAM_COLOURS[((int(i) % 6) + 6) % 6]; }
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
           live: live, el: el, $: $, str: str, shown: shown, shownTextLength: SHOWN_TEXT_LENGTH, int: int, num: num,
           ordinal: ordinal, rankIn: rankIn, sharedFirst: sharedFirst, netNote: netNote,
           teamColours: TEAM_COLOURS, teamColour: teamColour };
})();

// The game page's socket messages on their way to the reducer. Each is stamped when the socket hands it over, and
// the messages are handled together in a later task: the game sends some in one go (a Daily Double's clue and its
// holder), and handling and drawing the first inside its own task, with the browser free to lay out and paint
// before the next, would put tens of milliseconds, far more on a loaded phone, between messages that came together.
// handle(message) takes { kind, payload, at }; clock() gives the time; later(fn) runs fn in a task of its own;
// settled() follows each batch that task handles, for the page to draw it once. A message whose handling throws is
// passed to failed(error) once the rest are handled: it must not hold back the messages that came with it, nor leave
// them undrawn until something else happens to draw.
// drain() handles what is waiting at once, for an event that must not overtake the messages before it.
TH.inbox = function (handle, clock, later, settled, failed) {
  var queue = [], due = false, handling = false;
  function drain() {
    if (handling) return;
    handling = true;
    var errors = [];
    while (queue.length) {
      var message = queue.shift();
      try {
        handle(message);
      } catch (e) {
        errors.push(e);
      }
    }
    handling = false;
    errors.forEach(function (e) { failed(e); });
  }
  return {
    put: function (kind, payload) {
      queue.push({ kind: kind, payload: payload, at: clock() });
      if (!due) {
        due = true;
        later(function () {
          due = false;
          drain();
          settled();
        });
      }
    },
    drain: drain,
    handling: function () { return handling; }
  };
};

// The game page's state, kept apart from the page so that it can be tested without one. reduce(state, event) gives
// the next state; screen(state, now) says what the page shows. An event is a socket message, a poll reply, a clock
// tick or a tap, with the time it happened in `now`. What the page must do in answer (send, ask the server, save,
// announce, leave) comes back in the new state's `effects`, for the page to carry out; the reducer itself touches
// nothing outside the state it is given and never changes it in place.
TH.game = (function () {
  var str = TH.str, shown = TH.shown, int = TH.int, num = TH.num;
  // The polling documents are rebuilt a moment after each message goes out, so a check sent right after a message
  // may come back a step behind it: checks wait until the socket has been quiet this long.
  var QUIET_MS = 300;
  // The game tells nobody when a clue is skipped, and only the buzzer when it is judged right, so an open clue that
  // has heard nothing for this long is checked against the game state; that keeps a closed clue under 2 s on screen.
  // While its clock runs, a tick comes every second, and only a missing one is a reason to ask. A poll's results are
  // not announced either, so a timed poll is watched the same way: its countdown stops ticking when they go up.
  var CLUE_WATCH_MS = 800, CLUE_WATCH_TICKING_MS = 1200;
  var POLL_UP_MS = 15000, POLL_DOWN_MS = 3000;
  var ANSWER_RETRY_MS = 4000, BUZZ_RETRY_MS = 3000;
  // Messages within this long of the socket opening may be the join's replies, a copy of what is already on screen.
  var REJOIN_MS = 5000;
  var KICK_GRACE_MS = 2500;
  // Asking for the whole standings because this student is outside the top 20 of a "scores" message.
  var SCORES_SPACING_MS = 4000;
  // A Daily Double is opened and handed to its finder in one go, so its holder arrives right behind the clue. A race
  // is decided only when the game's 150 ms buzz window closes, which opens at a buzz sent after the clue went out, so
  // a holder that comes apart from its clue won a race. One that comes with it may not be a Daily Double all the same:
  // a connection that stalls through a race hands over the clue and its winner together, as does a (re)join.
  var WITH_CLUE_MS = 120;
  // Messages this soon after the socket opens are the join's replies: a clue among them opened before the page saw it.
  var CATCH_UP_MS = 500;

  function init(session, saved, now) {
    return {
      session: session, me: str(session.studentId), gameType: str(session.gameType),
      score: int(session.score), rank: 0, total: 0, team: str(session.team), teamLine: "",
      voted: session.voted === true, // a vote of this student's reached the poll, on any of its questions
      q: null,            // the open question or clue
      pick: null,         // this student's answer to it
      saved: saved || null, // the answer as kept in the browser's storage, so a reload finds it
      revealed: "",       // the correct letter, when known
      over: false,        // the answer is out on the big screen (the letter may be unknown to a polling page)
      closed: false,      // no more answers: the time ran out or the answer is out
      verdict: null,      // the teacher's judgement of this student's buzzed answer
      lastVerdict: null,  // the same, kept for the waiting screen once its clue has closed
      buzz: null,
      fin: null,          // the final round, as last sent to this student
      remaining: 0, clock: 0, finEnd: 0, shownAt: 0,
      phase: "", seenQuestion: false, sendFailed: false, leaving: false, up: false, joinAt: 0,
      linkSeq: 0,         // bumped each time the socket opens or closes, so an answer knows the socket it went out on
      topSerial: null,    // the highest question serial this page has been sent
      inSeq: 0, inAt: 0,  // socket messages: how many so far, and when the last came
      scoreSeq: 0,        // bumped by every message carrying this student's score
      wantCheck: true, asking: false, askedAt: 0,
      wantScores: false, scoresAsking: false, scoresAt: 0, scoresDueAt: 0,
      pollAt: now + POLL_DOWN_MS, notIn: 0, leaveAt: 0,
      pickSeq: 0, wagerErr: "", answerErr: "",
      effects: []
    };
  }

  function survey(s) { return s.gameType === "Survey / Poll"; }
  function buzzGame(s) { return s.gameType === "Jeopardy" || s.gameType === "Team Quiz"; }
  // Whose end the game tells nobody: a clue (skipped, or judged for its buzzer alone) and a timed poll's results.
  function unannounced(s) { return buzzGame(s) || (survey(s) && s.clock > 0); }
  // Where answers reach the game unseen (a Regular Quiz, a Flashcard Race, or no type yet) a score or place that moved
  // while the question is open would tell who answered right, this student or another, so the header keeps the
  // standings heard before the question opened and moves at the reveal, as the projector's do. Where every change
  // is judged aloud (a buzz in a Team Quiz or Jeopardy) they move as they change.
  function holding(s) {
    var t = s.gameType;
    return !!(s.q && !s.over && (t === "Regular Quiz" || t === "Flashcard Race" || !t));
  }
  function signed(n) { return (n >= 0 ? "+" : "−") + num(Math.abs(n)); }
  function effect(s, e) { s.effects.push(e); }
  function remember(s) {
    s.session = Object.assign({}, s.session, { team: s.team, score: s.score, gameType: s.gameType, voted: s.voted });
    effect(s, { do: "save", key: "session", value: s.session });
  }
  function keepAnswer(s) {
    var p = s.pick;
    s.saved = p ? { serial: p.serial, value: p.value, ack: p.ack, refused: p.refused, unsure: p.unsure,
                    revealed: s.revealed, over: s.over } : null;
    effect(s, { do: "save", key: "answer", value: s.saved });
  }
  function setPick(s, changes) { s.pick = Object.assign({}, s.pick, changes); }
  // The socket the answer went out on is still the one open. Every acknowledgement of it, whichever way the answer
  // reached the game, goes to this student's socket ahead of anything the game sends there later.
  function sameLink(s, p) { return s.up && p.viaSocket && p.link === s.linkSeq; }
  // The game did not take this answer: the question had closed for it.
  function refuse(s) {
    setPick(s, { refused: true, unsure: false, checking: false });
    s.closed = true;
    keepAnswer(s);
  }
  function setBuzz(s, changes) { s.buzz = Object.assign({}, s.buzz, changes); }
  function say(s, text) { if (text) effect(s, { do: "say", text: text }); }
  function leave(s, page, final) {
    s.leaving = true;
    effect(s, { do: "leave", page: page, final: final || null });
  }
  function gameOver(s, p) {
    remember(s);
    leave(s, "done", { over: p, gameType: s.gameType, score: s.score, team: s.team, voted: s.voted });
  }
  function timeUp(s) { return s.clock > 0 && s.remaining <= 0; }
  function rankIn(list, score) { return TH.rankIn(list, score); }

  // ---- messages from the game ----
  // A poll of two or three options comes padded with empty choices up to D: those are options the teacher left out,
  // not blank tiles to tap.
  function shownChoices(choices) {
    var list = Array.isArray(choices) ? choices.map(str) : [];
    while (list.length && !list[list.length - 1].trim()) list.pop();
    return list.map(shown);
  }
  function onQuestion(s, p, now, polled) {
    var serial = typeof p.serial === "number" ? p.serial : null;
    if (serial !== null && (s.topSerial === null || serial > s.topSerial)) s.topSerial = serial;
    var same = s.q && serial !== null && s.q.serial === serial;
    var type = str(p.gameType);
    if (type && type !== s.gameType) { s.gameType = type; remember(s); }
    s.q = { serial: serial, text: shown(p.text), choices: shownChoices(p.choices),
            points: int(p.pointValue), image: str(p.imageURL),
            // Seen opening on the socket, not caught up with on a (re)join or a poll: then this page has seen every
            // buzz it sent on the clue.
            seenOpening: same ? s.q.seenOpening : !polled && now - s.joinAt >= CATCH_UP_MS };
    s.remaining = Math.max(0, int(p.timeLimit));
    s.fin = null;
    s.seenQuestion = true;
    if (!same) {
      var saved = s.saved;
      var mine = saved && serial !== null && saved.serial === serial;
      // An answer still on its way when the page was left has lost the socket its acknowledgement would come on.
      s.pick = mine ? { id: ++s.pickSeq, serial: serial, value: str(saved.value), ack: saved.ack || null,
                        refused: !!saved.refused, unsure: !saved.ack && !saved.refused, checking: false } : null;
      s.revealed = mine ? str(saved.revealed) : "";
      s.over = mine ? !!(saved.over || saved.revealed) : false;
      s.closed = s.over;
      s.sendFailed = false;
      s.verdict = s.lastVerdict = null;
      s.buzz = { sent: false, sentAt: 0, holder: "", holderName: "", lockedOut: false, daily: false, unsure: false };
      s.clock = s.remaining;
      s.shownAt = now;
      // The standings last heard may be from before the last students were admitted.
      s.wantScores = true;
      say(s, (buzzGame(s) ? "New clue. " : "New question. ") + (s.remaining ? s.remaining + " seconds." : ""));
    } else s.clock = Math.max(s.clock, s.remaining);
    // A copy sent on rejoin may belong to a question whose answer is already on the big screen.
    if (!polled && now - s.joinAt < REJOIN_MS) s.wantCheck = true;
  }
  function onTick(s, p, now) {
    s.remaining = Math.max(0, int(p.remaining));
    s.clock = Math.max(s.clock, s.remaining);
    if (s.fin && s.fin.stage === "clue") s.finEnd = now + s.remaining * 1000;
    if (s.remaining === 10 || s.remaining === 5) say(s, s.remaining + " seconds left.");
    else if (s.remaining === 0) say(s, "Time's up!");
  }
  // The answer is out: from a "reveal" with its letter, or from a polled "revealing" without it. A right answer's
  // acknowledgement names the letter all the same.
  function answerOut(s, letter) {
    if (!s.q) return;
    var ack = s.pick && s.pick.ack;
    s.revealed = letter || s.revealed || (ack && ack.correct && !survey(s) ? s.pick.value : "");
    s.over = s.closed = true;
    if (ack && typeof ack.newScore === "number") s.score = ack.newScore;
    keepAnswer(s);
    say(s, screen(s, 0).question.banner.text);
  }
  function onAck(s, p) {
    if (p.received !== true) return;
    var score = typeof p.newScore === "number" ? int(p.newScore) : null;
    // The verdict shows what the answer earned, never the score's change: a correction the teacher made to the score
    // while the question was open is no part of it.
    var points = typeof p.pointsAwarded === "number" ? int(p.pointsAwarded) : null;
    if (score !== null) s.scoreSeq++;
    var judged = p.value == null && p.questionSerial == null;
    if (judged && s.q && buzzGame(s)) {
      if (score !== null) s.score = score;
      s.verdict = { correct: p.correct === true, delta: points || 0 };
    } else if (s.pick && s.q && (p.questionSerial == null || p.questionSerial === s.pick.serial)) {
      setPick(s, { ack: { correct: p.correct === true, newScore: score, points: points }, refused: false,
                   unsure: false, checking: false });
      if (survey(s)) s.voted = true;
      // The new score waits for the reveal so this screen doesn't give the answer away.
      if (s.over && score !== null) s.score = score;
      keepAnswer(s);
    } else if (score !== null && !holding(s)) s.score = score;
    remember(s);
  }
  function onBuzzResult(s, p, now) {
    if (!s.buzz) return;
    var holder = p.locked === true ? str(p.winnerId) || "?" : "";
    var lockedOut = Array.isArray(p.lockedOutIds) ? p.lockedOutIds : [];
    var buzzed = !!s.buzz.sentAt, clue = s.q;
    // Only the finder's own phone can tell a Daily Double for certain: it was handed the clue without buzzing on it.
    var daily = !!holder && holder === s.me && !!clue && clue.seenOpening && !buzzed;
    // Any other phone that gets the holder with the clue says only who answers. A page that buzzed on this clue, or
    // hears of buzzers locked out of it, knows there was a race, however fast it was decided.
    var withClue = !!holder && !!clue && now - s.shownAt < WITH_CLUE_MS;
    setBuzz(s, { sent: false, holder: holder, holderName: str(p.winnerName) || "Someone",
                 lockedOut: lockedOut.indexOf(s.me) >= 0, daily: daily,
                 unsure: withClue && !daily && !buzzed && !lockedOut.length });
    if (holder) say(s, screen(s, now).question.banner.text);
  }
  function onFinal(s, p, now) {
    var before = s.fin && s.fin.stage;
    s.fin = { stage: str(p.stage), category: shown(p.category), clue: shown(p.clue), answer: shown(p.answer),
              maxWager: Math.max(0, int(p.maxWager)), image: str(p.imageURL), playing: p.isPlaying === true,
              acceptedWager: typeof p.acceptedWager === "number" ? int(p.acceptedWager) : null,
              acceptedAnswer: typeof p.acceptedAnswer === "string" ? p.acceptedAnswer : null, sending: "" };
    if (s.fin.stage === "clue" && before !== "clue") {
      s.finEnd = int(p.timeLimit) > 0 ? now + int(p.timeLimit) * 1000 : 0;
      say(s, "Final clue. " + (int(p.timeLimit) ? int(p.timeLimit) + " seconds." : ""));
    }
    s.q = null;
  }
  function teams(s, list) {
    s.teamLine = "";
    list.forEach(function (t) {
      if (t && s.team && t.name === s.team)
        s.teamLine = "Team " + s.team + ": " + num(t.score) + " points · " + TH.ordinal(rankIn(list, int(t.score))) +
                     " of " + list.length;
    });
  }
  function onScores(s, p, now) {
    s.scoreSeq++;
    var list = Array.isArray(p.individuals) ? p.individuals : [];
    s.total = int(p.totalPlayers) || list.length;
    var mine = list.filter(function (e) { return e && e.studentId === s.me; })[0];
    // The standings the open question holds, which a page that came in after it opened has yet to keep; they carry
    // the question's serial, and give nothing away.
    var held = !!s.q && s.q.serial !== null && p.questionSerial === s.q.serial;
    var take = !holding(s) || held;
    if (mine) {
      if (take) {
        s.score = int(mine.score);
        s.rank = rankIn(list, s.score);
      }
    } else if (s.total > list.length) {
      // Outside the listed 20: one ask per spacing at most, and a change heard sooner is asked for once the spacing
      // has passed, or the page would keep the standings of the message before it.
      if (now - s.scoresAt >= SCORES_SPACING_MS) s.wantScores = true;
      else s.scoresDueAt = s.scoresAt + SCORES_SPACING_MS;
    }
    if (take) teams(s, Array.isArray(p.teams) ? p.teams : []);
    // A right verdict goes to the buzzer alone; everyone else hears only these scores while the clue closes.
    if (s.q && !s.over && buzzGame(s)) s.wantCheck = true;
    remember(s);
  }
  function onJoined(s, p, now) {
    s.team = str(p.team);
    remember(s);
    if (now - s.joinAt < REJOIN_MS) {
      // Rejoined with nothing open: drop a stale question, but leave a reveal up until the next one.
      if (s.q && !s.over) closeQuestion(s);
      s.fin = null;
      s.wantScores = true;
      s.wantCheck = true;
    }
  }
  // The game sends a student the acknowledgement of an answer it takes before anything it sends that student later,
  // on the same socket. So on the socket the answer went out on, the question's reveal, or the reply to the question
  // asked there after a refused copy, with no acknowledgement before it, means the game did not take the answer.
  function settleAnswer(s, kind) {
    var p = s.pick;
    if (!p || p.ack || p.refused || !s.q || !sameLink(s, p)) return;
    var reply = p.checking && (kind === "question" || kind === "joined" || kind === "finalRound");
    if (kind !== "reveal" && !reply) return;
    refuse(s);
    // The reveal announces its own banner.
    if (reply) say(s, screen(s, 0).question.banner.text);
  }
  function onLink(s, up, now) {
    s.up = up;
    s.linkSeq++;
    if (up) s.joinAt = now;
    // The reply to the question asked about an answer can only be told apart on the socket it was asked on.
    if (s.pick && s.pick.checking) {
      setPick(s, { checking: false, unsure: true });
      keepAnswer(s);
    }
  }
  function onMessage(s, kind, p, now) {
    s.inSeq++;
    s.inAt = now;
    settleAnswer(s, kind);
    switch (kind) {
      case "question": onQuestion(s, p, now, false); break;
      case "tick": onTick(s, p, now); break;
      case "reveal": answerOut(s, str(p.correct)); break;
      case "answerAck": onAck(s, p); break;
      case "buzzResult": onBuzzResult(s, p, now); break;
      case "finalRound": onFinal(s, p, now); break;
      case "scores": onScores(s, p, now); break;
      case "joined": onJoined(s, p, now); break;
      case "gameOver": gameOver(s, p); break;
      case "kicked": leave(s, "done", { reason: str(p.reason) || "You're no longer in this game." }); break;
      case "waiting": leave(s, "wait", null); break;
    }
  }
  function closeQuestion(s) {
    if (s.verdict) s.lastVerdict = s.verdict;
    s.q = null;
    s.buzz = null;
  }

  // ---- replies to the page's own requests ----
  function onGameState(s, ev) {
    s.asking = false;
    // Overtaken by a socket message: this reply may be a step behind it, so ask again.
    if (ev.seq !== s.inSeq) { s.wantCheck = true; return; }
    var d = ev.data;
    if (!d || typeof d !== "object") return;
    var qq = d.question && typeof d.question === "object" ? d.question : null;
    var serial = qq && typeof qq.serial === "number" ? qq.serial : null;
    // Never step back to an earlier question.
    if (serial !== null && s.topSerial !== null && serial < s.topSerial) return;
    var before = s.phase;
    s.phase = str(d.state);
    if (s.phase !== "lobby" && s.phase !== "idle" && s.phase !== "setup") s.seenQuestion = true;
    if (s.phase === "gameOver") return gameOver(s, null);
    if (s.fin) return;
    if ((s.phase === "inQuestion" || s.phase === "revealing") && qq) {
      // Without the socket's ticks the clock is read here; where a reveal stopped it tells an early one from time up.
      if (!s.q || s.q.serial !== serial) onQuestion(s, qq, ev.now, true);
      else if (!s.up) s.remaining = Math.max(0, int(qq.timeLimit));
      if (s.phase === "revealing" && !s.over) answerOut(s, "");
    } else if (s.phase === "lobby" || s.phase === "betweenQuestions") {
      if (s.q && !s.over) closeQuestion(s);
    }
    // Without the socket no "scores" come: each step of the game is the moment to ask.
    if (!s.up && s.phase !== before) s.wantScores = true;
  }
  function onScoresReply(s, ev) {
    s.scoresAsking = false;
    // A score that came over the socket meanwhile is newer than this reply.
    if (ev.seq !== s.scoreSeq) return;
    var d = ev.data;
    if (!d || !Array.isArray(d.leaderboard)) return;
    var list = d.leaderboard;
    // The endpoint lists the whole standings, so their length is the N of "#rank of N".
    s.total = list.length;
    var mine = list.filter(function (e) { return e && e.studentId === s.me; })[0];
    if (mine && !holding(s)) {
      s.score = int(mine.score);
      s.rank = rankIn(list, s.score);
    }
    if (Array.isArray(d.teams) && !holding(s)) teams(s, d.teams);
    remember(s);
  }
  function onStatus(s, ev) {
    var st = ev.data;
    if (!st || typeof st !== "object") return;
    if (st.kicked) {
      // The socket normally brings the teacher's reason first; give it a moment.
      if (!s.leaveAt) s.leaveAt = ev.now + (s.up ? KICK_GRACE_MS : 0);
      return;
    }
    if (!st.approved) {
      if (++s.notIn >= 2) leave(s, "wait", null);
      return;
    }
    s.notIn = 0;
    if (!s.up) s.wantCheck = true;
  }
  function onAnswerReply(s, ev) {
    var p = s.pick;
    if (!p || p.id !== ev.pickId || p.ack) return;
    var d = ev.data;
    if (ev.status === 200 && d && d.received === true) return onAck(s, d);
    if (p.refused) return;
    if (ev.status !== 200) {
      s.pick = null;
      s.sendFailed = true;
      keepAnswer(s);
      return;
    }
    // Refused. The game acknowledges a second copy of an answer it took while the question is still open, so a
    // refusal means this answer was not taken, unless the copy sent on the socket was taken and the question then
    // closed (the last answer closes it at once) with the acknowledgement lost on the way. The post alone: not taken.
    if (!ev.retry) return refuse(s);
    if (sameLink(s, p)) {
      // Asked over that socket where the game stands: the reply leaves after any acknowledgement of the answer.
      setPick(s, { checking: true });
      effect(s, { do: "send", kind: "wsJoin", payload: { studentId: s.me, sessionToken: s.session.sessionToken },
                  tag: "askAfterAnswer", pickId: p.id });
    } else setPick(s, { unsure: true });
    keepAnswer(s);
  }
  function onSent(s, ev) {
    if (ev.tag === "answer") {
      if (!s.pick || s.pick.id !== ev.pickId || s.pick.ack) return;
      if (ev.ok) setPick(s, { sentAt: ev.now, viaSocket: true, link: s.linkSeq });
      else {
        setPick(s, { posted: true });
        effect(s, { do: "post", payload: s.pick.payload, pickId: s.pick.id, retry: false });
      }
    } else if (ev.tag === "askAfterAnswer") {
      if (!ev.ok && s.pick && s.pick.id === ev.pickId && s.pick.checking) {
        setPick(s, { checking: false, unsure: true });
        keepAnswer(s);
      }
    } else if (ev.tag === "buzz") {
      if (!ev.ok && s.buzz) setBuzz(s, { sent: false });
    } else if (ev.tag === "wager" || ev.tag === "finalAnswer") {
      var err = ev.ok ? "" : "Not connected — try again in a moment.";
      if (ev.tag === "wager") s.wagerErr = err; else s.answerErr = err;
      if (ev.ok && s.fin) s.fin = Object.assign({}, s.fin,
        { sending: ev.tag === "wager" ? "Sending your wager…" : "Sending your answer…" });
    }
  }

  // ---- the student's taps ----
  function choose(s, letter, now) {
    if (!s.q || s.pick || s.over || s.closed || buzzGame(s)) return;
    s.sendFailed = false;
    var payload = { value: letter, studentId: s.me, sessionToken: s.session.sessionToken, timestamp: now,
                    thinkMs: Math.max(0, Math.round(now - s.shownAt)) };
    if (s.q.serial !== null) payload.questionSerial = s.q.serial;
    s.pick = { id: ++s.pickSeq, serial: s.q.serial, value: letter, ack: null, refused: false, unsure: false,
               checking: false, payload: payload, sentAt: now, viaSocket: false, link: 0, posted: false };
    keepAnswer(s);
    effect(s, { do: "send", kind: "answer", payload: payload, tag: "answer", pickId: s.pick.id });
    say(s, "Answer " + letter + " sent.");
  }
  function buzz(s, now) {
    var b = s.buzz;
    if (!s.q || !b || b.sent || b.holder || b.lockedOut || !s.up) return;
    setBuzz(s, { sent: true, sentAt: now });
    effect(s, { do: "send", kind: "buzz", tag: "buzz", payload: { studentId: s.me,
      sessionToken: s.session.sessionToken, timestamp: now, thinkMs: Math.max(0, Math.round(now - s.shownAt)) } });
    effect(s, { do: "vibrate" });
  }
  function wager(s, text) {
    var max = s.fin ? s.fin.maxWager : 0;
    var v = str(text).trim();
    var n = /^\d+$/.test(v) ? parseInt(v, 10) : -1;
    if (n < 0 || n > max) { s.wagerErr = "Enter a whole number from 0 to " + num(max) + "."; return; }
    effect(s, { do: "send", kind: "finalWager", tag: "wager",
                payload: { studentId: s.me, sessionToken: s.session.sessionToken, wager: n } });
  }
  function finalAnswer(s, text) {
    var v = str(text).trim();
    if (!v) { s.answerErr = "Type an answer first."; return; }
    effect(s, { do: "send", kind: "finalAnswer", tag: "finalAnswer",
                payload: { studentId: s.me, sessionToken: s.session.sessionToken, text: v.slice(0, 200) } });
  }

  // ---- time passing ----
  function onClock(s, now) {
    var p = s.pick;
    // No acknowledgement in time: post the same answer; the game takes only one per question.
    if (p && !p.ack && !p.refused && p.viaSocket && !p.posted && now - p.sentAt >= ANSWER_RETRY_MS) {
      setPick(s, { posted: true });
      effect(s, { do: "post", payload: p.payload, pickId: p.id, retry: true });
    }
    // The buzz may be ignored (closed clue, someone else first); let the student try again.
    if (s.buzz && s.buzz.sent && now - s.buzz.sentAt >= BUZZ_RETRY_MS) setBuzz(s, { sent: false });
    var ticking = s.clock > 0 && s.remaining > 0 && !!s.buzz && !s.buzz.holder;
    var watch = ticking ? CLUE_WATCH_TICKING_MS : CLUE_WATCH_MS;
    if (s.q && !s.over && !s.fin && unannounced(s) && now - s.inAt >= watch && now - s.askedAt >= watch)
      s.wantCheck = true;
    if (now >= s.pollAt) {
      s.pollAt = now + (s.up ? POLL_UP_MS : POLL_DOWN_MS);
      effect(s, { do: "askStatus" });
    }
  }
  // Turns what the state wants into requests, once it may ask.
  function settle(s, now) {
    if (s.leaving) return;
    if (s.leaveAt && now >= s.leaveAt) return leave(s, "done", { reason: "You're no longer in this game." });
    if (s.wantCheck && !s.asking && now - s.inAt >= QUIET_MS) {
      s.wantCheck = false;
      s.asking = true;
      s.askedAt = now;
      effect(s, { do: "askState", seq: s.inSeq });
    }
    if (s.scoresDueAt && now >= s.scoresDueAt) {
      s.scoresDueAt = 0;
      s.wantScores = true;
    }
    if (s.wantScores && !s.scoresAsking && !survey(s)) {
      s.wantScores = false;
      s.scoresDueAt = 0;
      s.scoresAsking = true;
      s.scoresAt = now;
      effect(s, { do: "askScores", seq: s.scoreSeq });
    }
    if (survey(s)) s.wantScores = false;
  }

  function reduce(prev, ev) {
    var s = Object.assign({}, prev, { effects: [] });
    if (s.leaving) return s;
    var now = ev.now || 0;
    switch (ev.type) {
      case "message": onMessage(s, ev.kind, ev.payload && typeof ev.payload === "object" ? ev.payload : {}, now); break;
      case "link": onLink(s, !!ev.up, now); break;
      case "gamestate": onGameState(s, ev); break;
      case "scoresReply": onScoresReply(s, ev); break;
      case "status": onStatus(s, ev); break;
      case "answerReply": onAnswerReply(s, ev); break;
      case "sent": onSent(s, ev); break;
      case "choose": choose(s, ev.letter, now); break;
      case "buzz": buzz(s, now); break;
      case "wager": wager(s, ev.text); break;
      case "finalAnswer": finalAnswer(s, ev.text); break;
      case "clock": onClock(s, now); break;
    }
    settle(s, now);
    return s;
  }

  // ---- what the page shows ----
  function verdictBanner(v) {
    return v.correct ? { text: "Correct! " + signed(v.delta), kind: "good" }
                     : { text: "Not quite." + (v.delta ? " " + signed(v.delta) : ""), kind: "bad" };
  }
  function questionBanner(s) {
    var q = s.q, p = s.pick, b = s.buzz || {};
    if (buzzGame(s)) {
      if (s.verdict) return [verdictBanner(s.verdict).text, verdictBanner(s.verdict).kind];
      if (s.over && !q.choices.length) return ["Look at the big screen for the answer!", "info"];
      if (s.over && s.revealed) return ["The answer was " + s.revealed + ".", "info"];
      if (b.holder === s.me) return [b.daily ? "Your Daily Double! Say your answer out loud."
                                             : "You're first! Say your answer out loud.", "good"];
      if (b.holder && b.unsure) return [b.holderName + " is answering.", "info"];
      if (b.holder) return [b.holderName + " buzzed first.", "info"];
      if (b.lockedOut) return ["You're locked out of this one.", "bad"];
      if (b.sent) return ["Buzzed! Waiting…", "info"];
      if (!s.up) return ["Reconnecting… hold on.", "info"];
      return ["", ""];
    }
    if (s.over) {
      var letter = s.revealed;
      // Only a vote the game acknowledged is thanked; one whose fate the page cannot tell is not said to be refused.
      if (survey(s)) return [p && p.ack ? "Thanks for voting! See the results on the big screen."
                           : p && !p.refused ? "See the results on the big screen." : "Voting is closed.", "info"];
      if (!p && timeUp(s)) return [letter ? "Time's up! The answer was " + letter + "."
                                          : "Time's up! See the answer on the big screen.", "bad"];
      // Revealed with time left (by the teacher, or as the last of the others answered): no time ran out.
      if (!p) return [letter ? "The answer was " + letter + "." : "The answer was revealed. See it on the big screen.",
                      "info"];
      if (p.refused) return [letter ? "Too late — the answer was " + letter + "."
                                    : "Too late — that answer didn't count.", "bad"];
      // An answer the game never acknowledged gets no verdict: it may not have counted.
      if (!p.ack) return [letter ? "The answer was " + letter + "." : "Look at the big screen for the answer!", "info"];
      var gained = typeof p.ack.points === "number" ? p.ack.points : null;
      if (p.ack.correct === true) return ["Correct!" + (gained ? " " + signed(gained) : ""), "good"];
      return [(letter ? "Not quite — it was " + letter + "." : "Not quite.") + (gained ? " " + signed(gained) : ""),
              "bad"];
    }
    if (p && p.refused) return survey(s) ? ["Voting is closed.", "info"]
                                         : ["Too late — that answer didn't count.", "bad"];
    if (p && p.ack) return [survey(s) ? "Vote counted! Thanks." : "Locked in! Wait for the reveal…", "info"];
    if (p && p.unsure) return [survey(s) ? "We couldn't confirm your vote. It may not have counted."
                                         : "We couldn't confirm your answer. It may not have counted.", "info"];
    if (p) return ["Sending your answer…", "info"];
    if (s.closed || timeUp(s)) return ["Time's up!", "bad"];
    if (s.sendFailed) return ["Couldn't send that. Tap your answer again.", "bad"];
    if (!q.choices.length) return ["Answer on the big screen.", "info"];
    return ["", ""];
  }
  function questionScreen(s) {
    var q = s.q, p = s.pick, b = s.buzz || {}, look = buzzGame(s);
    var locked = !!p || s.over || s.closed || timeUp(s) || look;
    var shut = s.over || s.closed || timeUp(s) || !!s.verdict;
    var banner = questionBanner(s);
    return {
      kind: survey(s) ? "Poll" : s.gameType || "Question",
      points: survey(s) || !q.points ? "" : num(q.points) + " points",
      text: q.text, image: q.image, look: look,
      tiles: q.choices.map(function (text, i) {
        var letter = String.fromCharCode(65 + i), mine = !!p && p.value === letter;
        var right = s.over && !survey(s) && !!s.revealed && letter === s.revealed;
        return { letter: letter, text: text, button: !look, disabled: locked, mine: mine, right: right,
                 dim: s.over && !survey(s) ? !right && !mine : !!p && !mine,
                 // A cross judges an answer, which only an acknowledged one has been.
                 mark: !s.over || survey(s) ? "" : right ? "✓" : mine && p.ack ? "✗" : "" };
      }),
      banner: { text: banner[0], kind: banner[1] },
      buzz: { hidden: !look, win: b.holder === s.me,
              disabled: !look || shut || !!b.sent || !!b.holder || !!b.lockedOut || !s.up,
              text: b.holder === s.me ? (b.daily ? "Your turn!" : "You're first!") : b.sent ? "Buzzed!" : b.lockedOut ? "Locked out"
                  : b.holder ? "Locked" : shut ? "Closed" : "BUZZ!" }
    };
  }
  function readyScreen(s) {
    var title = "You're in!", text = "Watch the big screen — the game starts soon.", v = s.lastVerdict;
    if (s.phase === "betweenQuestions" || (s.seenQuestion && s.phase !== "lobby")) {
      title = "Get ready!";
      text = survey(s) ? "The next question is coming up."
           : s.gameType === "Jeopardy" ? "The next clue is coming up. Good luck!"
           : "The next question is coming up. Good luck!";
    }
    var standing = !survey(s) && s.seenQuestion;
    return {
      title: title, text: text,
      note: v ? verdictBanner(v) : { text: "", kind: "" },
      standing: standing, score: num(s.score), rank: s.rank ? TH.ordinal(s.rank) : "–",
      of: s.total ? "of " + s.total : "place", teamLine: standing ? s.teamLine : ""
    };
  }
  function finalScreen(s) {
    var f = s.fin, stage = f.stage, note = "";
    if (!f.playing) note = "You're sitting out the final round. Watch the big screen!";
    else if (stage === "wagering")
      note = f.acceptedWager == null ? "Place your wager — the clue comes next."
                                     : "Wager locked in: " + num(f.acceptedWager) + " points.";
    else if (stage === "clue") note = f.acceptedAnswer == null ? "Type your answer before time runs out."
                                                               : "Answer locked in: " + f.acceptedAnswer;
    else if (stage === "judging")
      note = (f.acceptedAnswer != null ? "Your answer: " + f.acceptedAnswer + ". " : "No answer sent. ") +
             (f.acceptedWager != null ? "Your wager: " + num(f.acceptedWager) + "." : "");
    return {
      category: f.category, clue: f.clue, image: f.image, answer: stage === "judging" ? f.answer : "",
      wagerForm: f.playing && stage === "wagering", answerForm: f.playing && stage === "clue",
      maxWager: f.maxWager, wagerHint: "You can wager 0 to " + num(f.maxWager) + " points.",
      wagerValue: f.acceptedWager == null ? null : String(f.acceptedWager),
      wagerButton: f.acceptedWager == null ? "Lock in wager" : "Change wager",
      answerButton: f.acceptedAnswer == null ? "Submit answer" : "Change answer",
      wagerErr: s.wagerErr, answerErr: s.answerErr, note: f.sending || note
    };
  }
  function screen(s, now) {
    var live = s.fin ? s.fin.stage === "clue" && s.finEnd > 0 : !!s.q && !s.over && !s.closed && s.clock > 0;
    var left = s.fin ? Math.max(0, Math.ceil((s.finEnd - now) / 1000)) : s.remaining;
    return {
      name: str(s.session.name), team: s.team ? "Team " + s.team : "", scoreHidden: survey(s), score: num(s.score),
      rank: s.rank && s.seenQuestion ? "#" + s.rank + (s.total ? " of " + s.total : "") : "points",
      view: s.fin ? "final" : s.q ? "question" : "ready",
      ready: readyScreen(s),
      question: s.q && !s.fin ? questionScreen(s) : null,
      final: s.fin ? finalScreen(s) : null,
      timer: { hidden: !live, text: String(Math.max(0, left)), level: left <= 5 ? "hurry" : left <= 10 ? "warn" : "",
               bar: live && !s.fin, fill: s.clock > 0 ? Math.max(0, Math.min(1, s.remaining / s.clock)) : 0 },
      // Nothing to buzz at unless a clue is open.
      buzzOff: !s.q || !!s.fin
    };
  }

  return { init: init, reduce: reduce, screen: screen };
})();

// The end-of-game card's medal place, headline, line and winner line. Where teams decide the game (the standings list
// teams) the student's team's result is theirs: a student of the losing team who scored most did not win, and one of
// the winning team who scored little did, while a student outside every team listed has no result to be told.
// `full`: the standings are the whole class, so their length is the count of players. `winner`: the name the game
// gave as its winner, the first of the standings; a first place shared by several is worked out from the standings.
TH.finalCard = function (standings, teams, me, team, full, winner) {
  var int = TH.int, ordinal = TH.ordinal, teamGame = teams.length > 0;
  var tied = TH.sharedFirst(teamGame ? teams : standings);
  var winnerLine = tied ? "Tied for 1st: " + tied : winner ? "Winner: " + winner : "";
  function card(place, won, tie, line) {
    var title = place === 1 ? (tied ? tie : won) : place <= 3 ? "Great game!" : "Game over!";
    return { place: place, title: title, line: line, winner: winnerLine };
  }
  var nothing = { place: 0, title: "Game over!", line: "Thanks for playing!", winner: winnerLine };
  if (teamGame) {
    var ours = team ? teams.filter(function (e) { return e.name === team; })[0] : null;
    if (!ours) return nothing;
    var teamPlace = TH.rankIn(teams, int(ours.score));
    return card(teamPlace, "Your team won!", "Your team tied for 1st!",
                "Your team finished " + ordinal(teamPlace) + " of " + teams.length + ".");
  }
  var mine = standings.filter(function (e) { return e.studentId === me; })[0];
  if (!mine) return nothing;
  var place = TH.rankIn(standings, int(mine.score));
  return card(place, "You won!", "You tied for 1st!",
              "You finished " + ordinal(place) + (full ? " of " + standings.length : "") + ".");
};
