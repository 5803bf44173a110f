"use strict";
// Steps of the quiz scenarios driven through the Control Panel, and the figures the phones show.
const { Classroom } = require("./harness");
const { LOBBY, LIVE, RESULTS, hostChosenGame, joinDetails } = require("./teacher");

// A whole class's pages on a busy two-core machine take longer than one page: a generous limit for waits on all.
const CLASS_WAIT = 45000;

// Numbers as the pages write them.
function formatted(n) { return String(n); }

// Places as the pages count them: ties share a place, 1 + how many scored more.
function placeOf(score, scores) { return 1 + scores.filter((other) => other > score).length; }

// Who holds first place in the engine's leaderboard (highest first): everyone level with the top score, and their
// names as the screens join them ("Ann", "Ann and Cat", "Ann, Ben and Cat").
function firstPlace(leaderboard) {
  const names = leaderboard.filter((e) => e.score === leaderboard[0].score).map((e) => e.name);
  const joined = names.length < 2 ? names[0] : `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
  return { names, joined, shared: names.length > 1 };
}

function ordinal(n) {
  const t = n % 100, u = n % 10;
  return n + (t >= 11 && t <= 13 ? "th" : u === 1 ? "st" : u === 2 ? "nd" : u === 3 ? "rd" : "th");
}

// A class joining at once and admitted with "Admit All", standing on the game page; `before` are students already
// waiting, admitted with them. Returns the class's students (with their ids) in the order of `names`.
async function seatClass(app, classroom, names, { before = [] } = {}) {
  const students = [];
  for (const name of names) students.push(await classroom.student(name));
  await Promise.all(students.map((s) => s.submitJoin(app)));
  await Promise.all(students.map((s) => s.waitForPage("wait", CLASS_WAIT)));
  const waiting = await app.waitFor(`${names.length} students waiting`,
    (s) => names.every((name) => s.pending.some((p) => p.name === name)) && s, CLASS_WAIT);
  for (const s of students) s.id = waiting.pending.find((p) => p.name === s.name).id;
  await app.click(LOBBY.admitAll);
  await Promise.all([...before, ...students].map((s) => s.waitForPage("game", CLASS_WAIT)));
  await app.waitFor("every phone connected", (s) => s.connectedCount >= before.length + students.length, CLASS_WAIT);
  return students;
}

// Each student but the last `skip` taps a tile of the open question (a different one by seat and question, so the
// scores part); returns the state once the engine holds every answer.
async function answerAll(app, students, question, { skip = 0 } = {}) {
  const answering = students.slice(0, students.length - skip);
  await Promise.all(answering.map(async (s, i) => {
    await s.page.waitForSelector("#qs:not([hidden]) .tile:not([disabled])", { timeout: CLASS_WAIT });
    const tiles = await s.page.$$("#qs .tile");
    await tiles[(i + question) % tiles.length].click();
  }));
  return app.waitFor(`${answering.length} answers`, (s) => s.answers.length === answering.length && s, CLASS_WAIT);
}

// "End Game" and its confirmation.
async function endGame(app) {
  await app.click(LIVE.endGame);
  await app.until(LIVE.endGameConfirmation, "visible", true);
  await app.click(LIVE.confirmEndGame);
  await app.waitForState("gameOver");
}

// The content already chosen: an individual game with no time limit hosted, a class of `names` seated from the
// projector's join details, and "Start". `lobbyShot` names a picture of the full lobby.
async function hostForClass(app, names, { lobbyShot = null } = {}) {
  await hostChosenGame(app, { seconds: "none" });
  const classroom = await Classroom.open({ ownAddresses: true });
  await joinDetails(app);
  const students = await seatClass(app, classroom, names);
  if (lobbyShot) await app.shot("control", lobbyShot);
  await app.click(LOBBY.start);
  return { classroom, students };
}

// Every question to the results screen: `ask(question)` answers the open one (by default every student taps a
// tile), Space reveals, `revealed(question, state)` looks at the reveal, Right goes on; a deck that runs out before
// the engine says the game is over is ended with "End Game".
async function playToResults(app, students, { ask = null, revealed = null } = {}) {
  let state = await app.waitFor("the first question", (s) => s.state === "inQuestion" && s);
  for (let question = 0; state.state === "inQuestion"; question++) {
    if (ask) await ask(question);
    else await answerAll(app, students, question);
    await app.key("Space");
    const reveal = await app.waitForState("revealing");
    if (revealed) await revealed(question, reveal);
    await app.key("Right");
    state = await app.waitFor("the next question or the end",
      (s) => ((s.state === "inQuestion" && s.questionIndex > question) || s.state === "gameOver" ||
        s.state === "finished") && s);
  }
  if (state.state !== "gameOver") await endGame(app);
  await app.until(RESULTS.screen, "visible", true);
}

// Keeps every "scores" message the page's socket delivers. The listener is added as the socket is made, before the
// page sets its own, so it runs just before the page's in the same task: once a message is recorded here, the page
// has drawn it.
function recordScores() {
  const Native = window.WebSocket;
  window.heardScores = [];
  window.WebSocket = function (url, protocols) {
    const socket = protocols === undefined ? new Native(url) : new Native(url, protocols);
    socket.addEventListener("message", (event) => {
      try {
        const message = JSON.parse(event.data);
        if (message.type === "scores") window.heardScores.push(message.payload);
      } catch (error) {}
    });
    return socket;
  };
  window.WebSocket.prototype = Native.prototype;
}

// Waits until the phone has taken in a "scores" message giving each student id of `want` ([id, score] pairs) that
// score (recorded by recordScores, added to the page before it loads).
function heardScores(student, want) {
  return student.page.waitForFunction((want) => window.heardScores.some((payload) => want.every(([id, score]) =>
    (payload.individuals || []).some((e) => e.studentId === id && e.score === score))), want);
}

module.exports = {
  recordScores, heardScores, CLASS_WAIT, formatted, placeOf, firstPlace, ordinal, seatClass, answerAll, endGame,
  hostForClass, playToResults,
};
