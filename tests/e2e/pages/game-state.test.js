"use strict";
// The game page's reducer, driven without a browser: tables of events (socket messages, poll replies, taps, clock
// ticks on a virtual clock) and the screen they must leave behind.
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { test } = require("node:test");
const assert = require("node:assert/strict");

const REPO = path.resolve(__dirname, "../../..");
globalThis.location = { pathname: "/game", protocol: "http:", host: "127.0.0.1" };
vm.runInThisContext(fs.readFileSync(path.join(REPO, "resources/student/shared/student.js"), "utf8"));
const TH = globalThis.TH;
const G = TH.game;

const ME = "ME-ID";
const SESSION = { studentId: ME, sessionToken: "TOKEN", name: "Maya", gameType: "", score: 0, team: "" };

// Event builders. `at` is the virtual time in milliseconds.
const msg = (kind, payload) => ({ type: "message", kind, payload });
const up = { type: "link", up: true };
const clue = (serial, extra = {}) => msg("question", Object.assign({ text: "Clue " + serial, choices: [], timeLimit: 0,
  pointValue: 200, gameType: "Jeopardy", serial }, extra));
const question = (serial, extra = {}) => msg("question", Object.assign({ text: "Question " + serial,
  choices: ["one", "two", "three", "four"], timeLimit: 0, pointValue: 1000, gameType: "Regular Quiz", serial }, extra));
const holder = (id, name, lockedOutIds = []) => msg("buzzResult", { winnerId: id, winnerName: name, locked: true,
  lockedOutIds });
const scores = (individuals, totalPlayers = individuals.length) => msg("scores", { teams: [], individuals,
  totalPlayers });
const board = (...pairs) => pairs.map(([studentId, score]) => ({ studentId, name: studentId, score }));
// The standings an open question holds, as its opening and a (re)join send them.
const heldBy = (serial, individuals) => msg("scores", { teams: [], individuals, totalPlayers: individuals.length,
  questionSerial: serial });
const reveal = (letter = "A") => msg("reveal", { correct: letter });
const teamScores = (...pairs) => pairs.map(([name, score]) => ({ name, score }));
const inQuestion = (q) => ({ type: "gamestate", data: { state: "inQuestion", question: q } });
const stateIs = (name, q) => ({ type: "gamestate", data: q ? { state: name, question: q } : { state: name } });

// Runs the events on a virtual clock that ticks every 500 ms, as the page's does. The page's requests are recorded
// and at once answered with a failed reply, which teaches the page nothing; what the server says comes where the
// table puts it, as a reply that nothing overtook unless the table gives the sequence number.
function play(steps, session = SESSION) {
  let state = G.init(session, null, 0);
  let now = 0;
  const asked = [];
  const failed = { askState: { type: "gamestate", data: null }, askScores: { type: "scoresReply", data: null } };
  function apply(ev) {
    const full = Object.assign({ now }, ev);
    if (full.type === "gamestate" && full.seq === undefined) full.seq = state.inSeq;
    if (full.type === "scoresReply" && full.seq === undefined) full.seq = state.scoreSeq;
    state = G.reduce(state, full);
    const effects = state.effects;
    for (const e of effects) asked.push(Object.assign({ at: now }, e));
    for (const e of effects) if (failed[e.do]) apply(Object.assign({ seq: e.seq }, failed[e.do]));
  }
  for (const step of steps) {
    const [at, ev] = step;
    while (now + 500 - (now % 500) <= at) { now += 500 - (now % 500); apply({ type: "clock" }); }
    now = at;
    if (ev) apply(ev);
  }
  return { state, asked, screen: G.screen(state, now) };
}

// The parts of `actual` named by `expected`, so a case states only what it is about.
function slice(actual, expected) {
  if (!expected || typeof expected !== "object" || !actual || typeof actual !== "object") return actual;
  if (Array.isArray(expected)) return Array.isArray(actual) ? expected.map((e, i) => slice(actual[i], e)) : actual;
  return Object.fromEntries(Object.keys(expected).map((k) => [k, slice(actual[k], expected[k])]));
}

function table(title, cases) {
  test(title, async (t) => {
    for (const c of cases) {
      await t.test(c.name, () => {
        const run = play(c.steps, Object.assign({}, SESSION, c.session || {}));
        assert.deepEqual(slice(run.screen, c.screen), c.screen);
        if (c.check) c.check(run);
      });
    }
  });
}

const firstAsk = (run, what, from = 0) => (run.asked.find((e) => e.do === what && e.at >= from) || {}).at;

table("a clue the teacher closes leaves every phone, with nothing to buzz", [
  {
    name: "a clue nobody buzzed is checked at least every 1.3 s, and closes once the game has moved on",
    steps: [[0, up], [100, clue(1)], [5000, null]],
    check(run) {
      // A skip may come at any moment: what bounds its time on screen is the gap between checks.
      const asks = run.asked.filter((e) => e.do === "askState" && e.at > 100).map((e) => e.at);
      const gaps = asks.map((at, i) => at - (i ? asks[i - 1] : 100));
      assert.ok(asks.length >= 3 && gaps.every((gap) => gap <= 1300), `checks at ${asks.join(", ")} ms`);
      const closed = play([[0, up], [100, clue(1)], [asks[1], null], [asks[1] + 50, stateIs("betweenQuestions")]]);
      assert.equal(closed.screen.view, "ready");
      assert.equal(closed.screen.buzzOff, true);
      assert.equal(closed.screen.ready.text, "The next clue is coming up. Good luck!");
    },
    screen: { view: "question", question: { buzz: { text: "BUZZ!", disabled: false } } },
  },
  {
    name: "a clue whose clock ticks is checked only when a tick is missing",
    steps: [[0, up], [100, clue(1, { timeLimit: 30 })], ...[1, 2, 3, 4].map((n) => [100 + n * 1000,
      msg("tick", { remaining: 30 - n })]), [5100, null], [6600, null]],
    check(run) {
      const asks = run.asked.filter((e) => e.do === "askState" && e.at > 600).map((e) => e.at);
      assert.ok(asks.length && asks[0] > 5100 && asks[0] <= 5100 + 1700, `checks at ${asks.join(", ")} ms`);
    },
    screen: { view: "question", timer: { hidden: false, text: "26" } },
  },
  {
    name: "a clue still open stays open and is asked about again",
    steps: [[0, up], [100, clue(1)], [1300, inQuestion({ text: "Clue 1", choices: [], serial: 1, timeLimit: 0 })],
      [2600, null]],
    screen: { view: "question", question: { buzz: { disabled: false } } },
    check(run) { assert.ok(firstAsk(run, "askState", 1400) <= 2600, "the watch goes on while the clue is open"); },
  },
  {
    name: "the buzzer judged right keeps the verdict on the waiting screen, with the new score",
    steps: [[0, up], [100, clue(1)], [1500, holder(ME, "Maya")],
      [4000, msg("answerAck", { received: true, correct: true, newScore: 200, pointsAwarded: 200 })],
      [4001, scores(board([ME, 200], ["LEO", 0], ["AVA", 0]))],
      [4600, null], [4650, stateIs("betweenQuestions")]],
    screen: { view: "ready", score: "200", rank: "#1 of 3", buzzOff: true,
      ready: { note: { text: "Correct! +200", kind: "good" }, standing: true } },
    check(run) { assert.ok(firstAsk(run, "askState", 4001) <= 4600, "the scores after a verdict start a check"); },
  },
  {
    name: "the others, who hear only the scores, leave the clue too",
    steps: [[0, up], [100, clue(1)], [1500, holder("LEO", "Leo")], [4001, scores(board(["LEO", 200], [ME, 0]))],
      [4400, null], [4450, stateIs("betweenQuestions")]],
    screen: { view: "ready", buzzOff: true, ready: { note: { text: "" } } },
  },
  {
    name: "a check overtaken by a message is dropped and asked again",
    steps: [[0, up], [100, clue(1)], [1300, null], [1310, msg("tick", { remaining: 5 })],
      [1320, Object.assign(stateIs("betweenQuestions"), { seq: 1 })], [2000, null]],
    screen: { view: "question" },
    check(run) { assert.ok(firstAsk(run, "askState", 1320) <= 2000, "asked once more"); },
  },
]);

table("a phone whose socket never opens follows the game by polling", [
  {
    name: "the question comes from the game state and the standings from the scores endpoint",
    steps: [[0, { type: "status", data: { approved: true, kicked: false } }], [100, stateIs("lobby")],
      [150, { type: "scoresReply", data: { leaderboard: board([ME, 0], ["LEO", 0]) } }], [400, null],
      [450, inQuestion({ text: "Question 1", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0,
        pointValue: 1000, gameType: "Regular Quiz" })],
      [500, { type: "scoresReply", data: { leaderboard: board([ME, 0], ["LEO", 0], ["AVA", 0]) } }]],
    screen: { view: "question", rank: "#1 of 3", question: { text: "Question 1", banner: { text: "" } } },
  },
  {
    name: "the reveal shows the verdict from the answer's reply and the score it brought",
    steps: [[0, inQuestion({ text: "Q", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0, pointValue: 1000,
      gameType: "Regular Quiz" })],
      [100, { type: "choose", letter: "B" }], [101, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [200, { type: "answerReply", pickId: 1, status: 200, data: { received: true, correct: true, newScore: 950,
        value: "B", questionSerial: 1, pointsAwarded: 950 } }],
      [3000, stateIs("revealing", { text: "Q", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0 })],
      [3100, { type: "scoresReply", data: { leaderboard: board([ME, 950], ["LEO", 0], ["AVA", 0]) } }]],
    screen: { score: "950", rank: "#1 of 3",
      question: { banner: { text: "Correct! +950", kind: "good" },
        tiles: [{ mark: "" }, { mark: "✓", right: true, mine: true }, { dim: true }, { dim: true }] } },
    check(run) {
      assert.ok(run.asked.some((e) => e.do === "post" && e.payload.value === "B"), "the answer went by post");
      const scoreAsks = run.asked.filter((e) => e.do === "askScores").map((e) => e.at);
      assert.ok(scoreAsks.some((at) => at >= 3000), "the reveal asks for the standings");
    },
  },
  {
    name: "before the reveal the score is held back and the banner waits",
    steps: [[0, inQuestion({ text: "Q", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0 })],
      [100, { type: "choose", letter: "B" }], [101, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [200, { type: "answerReply", pickId: 1, status: 200, data: { received: true, correct: true, newScore: 950,
        pointsAwarded: 950 } }],
      [300, { type: "scoresReply", data: { leaderboard: board([ME, 950], ["LEO", 0]) } }]],
    screen: { score: "0", question: { banner: { text: "Locked in! Wait for the reveal…" } } },
  },
  {
    name: "a wrong answer shows without the letter, which the game state does not carry",
    session: { score: 950 },
    steps: [[0, inQuestion({ text: "Q", choices: ["a", "b", "c", "d"], serial: 2, timeLimit: 0 })],
      [100, { type: "choose", letter: "A" }], [101, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [200, { type: "answerReply", pickId: 1, status: 200, data: { received: true, correct: false, newScore: 950,
        pointsAwarded: 0 } }],
      [3000, stateIs("revealing", { text: "Q", choices: ["a", "b", "c", "d"], serial: 2, timeLimit: 0 })]],
    screen: { question: { banner: { text: "Not quite.", kind: "bad" }, tiles: [{ mark: "✗", mine: true }] } },
  },
]);

// A phone that did not answer says what ended the question: the clock at 0, or a reveal with time left (the teacher's,
// or the last of the others answering). Over the socket the last tick tells them apart; by polling, the clock the
// game state reports, which the reveal stopped.
const timed = (serial, limit) => question(serial, { timeLimit: limit });
const ticks = (from, to, start) => Array.from({ length: from - to + 1 }, (_, i) =>
  [start + i * 1000, msg("tick", { remaining: from - i })]);
const polledQ = (name, limit) => stateIs(name, { text: "Q", choices: ["a", "b", "c", "d"], serial: 2,
  timeLimit: limit });
table("a phone that did not answer reads what ended the question", [
  { name: "revealed with time left",
    steps: [[0, up], [100, timed(1, 40)], ...ticks(40, 38, 200), [2500, reveal("B")]],
    screen: { timer: { hidden: true }, question: { banner: { text: "The answer was B.", kind: "info" } } } },
  { name: "revealed without a time limit",
    steps: [[0, up], [100, question(1)], [2500, reveal("B")]],
    screen: { question: { banner: { text: "The answer was B.", kind: "info" } } } },
  { name: "the time ran out",
    steps: [[0, up], [100, timed(1, 3)], ...ticks(3, 0, 200), [3201, reveal("B")]],
    screen: { timer: { hidden: true }, question: { banner: { text: "Time's up! The answer was B.", kind: "bad" } } } },
  { name: "by polling, revealed with time left",
    steps: [[0, polledQ("inQuestion", 40)], [3000, polledQ("revealing", 37)]],
    screen: { question: { banner: { text: "The answer was revealed. See it on the big screen.", kind: "info" } } } },
  { name: "by polling, revealed without a time limit",
    steps: [[0, polledQ("inQuestion", 0)], [3000, polledQ("revealing", 0)]],
    screen: { question: { banner: { text: "The answer was revealed. See it on the big screen.", kind: "info" } } } },
  { name: "by polling, the time ran out",
    steps: [[0, polledQ("inQuestion", 40)], [3000, polledQ("revealing", 0)]],
    screen: { question: { banner: { text: "Time's up! See the answer on the big screen.", kind: "bad" } } } },
]);

// The game announces a poll's results to nobody: a timed poll whose ticks stop asks the game state, so its countdown
// does not stay up over the results.
const poll = (extra) => question(1, Object.assign({ gameType: "Survey / Poll" }, extra));
table("a poll's results close its countdown", [
  { name: "the results went up with time left",
    steps: [[0, up], [100, poll({ timeLimit: 40 })], ...ticks(40, 38, 200), [3600, null],
      [3650, stateIs("revealing", { text: "Question 1", choices: ["one", "two"], serial: 1, timeLimit: 38 })]],
    screen: { timer: { hidden: true }, question: { banner: { text: "Voting is closed." } } },
    check(run) {
      const asks = run.asked.filter((e) => e.do === "askState" && e.at > 2200).map((e) => e.at);
      assert.ok(asks.length && asks[0] <= 2200 + 1700, `the missing tick is asked about: ${asks.join(", ")} ms`);
    } },
  { name: "a poll still open keeps its countdown",
    steps: [[0, up], [100, poll({ timeLimit: 40 })], ...ticks(40, 38, 200), [3600, null],
      [3650, stateIs("inQuestion", { text: "Question 1", choices: ["one", "two"], serial: 1, timeLimit: 38 })]],
    screen: { timer: { hidden: false, text: "38" }, question: { banner: { text: "" } } } },
  { name: "an untimed poll shows no countdown and is not watched",
    steps: [[0, up], [100, poll({ timeLimit: 0 })], [6000, null]],
    screen: { timer: { hidden: true } },
    check(run) { assert.ok(!run.asked.some((e) => e.do === "askState" && e.at > 1000), "no checks while it waits"); } },
]);

table("the rank counts the whole standings", [
  {
    name: "standings heard when this student was admitted are refreshed when the question opens",
    steps: [[0, up], [50, scores(board([ME, 0]), 1)], [100, msg("joined", { studentId: ME, approved: true })],
      [200, { type: "scoresReply", data: { leaderboard: board([ME, 0]) } }], [9000, question(1)], [9400, { type: "scoresReply", data: { leaderboard: board([ME, 0], ["LEO", 0], ["AVA", 0]) } }]],
    screen: { rank: "#1 of 3" },
    check(run) { assert.ok(firstAsk(run, "askScores", 9000) === 9000, "the new question asks for the standings"); },
  },
  {
    name: "a scores message counts every player, beyond the 20 it lists",
    steps: [[0, up], [100, question(1)], [150, reveal()], [200, scores(board([ME, 500], ["LEO", 0]), 31)]],
    screen: { rank: "#1 of 31" },
  },
  {
    name: "a student outside the 20 listed learns a change heard within the spacing once it has passed",
    steps: [[0, up], [100, question(1)], [500, reveal()], [1000, scores(board(["LEO", 100]), 30)],
      [2000, scores(board(["LEO", 100]), 30)], [5100, { type: "scoresReply", data: { leaderboard: board(["LEO", 100],
        [ME, 75], ["AVA", 0]) } }]],
    screen: { score: "75", rank: "#2 of 3" },
    check(run) {
      // The question asked at 100 ms, so the change heard at 1 s is asked for at the first tick past 4.1 s.
      assert.deepEqual(run.asked.filter((e) => e.do === "askScores" && e.at >= 1000).map((e) => e.at), [4500]);
    },
  },
  {
    name: "a reply overtaken by a scores message is dropped",
    steps: [[0, up], [100, question(1)], [120, reveal()], [150, scores(board([ME, 0], ["LEO", 0]), 2)],
      [200, { type: "scoresReply", seq: 0, data: { leaderboard: board([ME, 0]) } }]],
    screen: { rank: "#1 of 2" },
  },
]);

// The server lists the standings highest first with ties in roster order; the page's place counts only those ahead,
// so equal scores share a place wherever this student stands in the tie.
const afterReveal = [[0, up], [100, question(1)], [150, reveal()]];
table("equal scores share a place", [
  { name: "no ties", steps: [...afterReveal,
    [200, scores(board(["AVA", 300], ["LEO", 200], [ME, 100], ["ZOE", 0]))]], screen: { rank: "#3 of 4" } },
  { name: "all tied, listed last", steps: [...afterReveal,
    [200, scores(board(["AVA", 80], ["LEO", 80], ["ZOE", 80], [ME, 80]))]], screen: { rank: "#1 of 4" } },
  { name: "tie at the top, listed second", steps: [...afterReveal,
    [200, scores(board(["AVA", 1000], [ME, 1000], ["LEO", 500], ["ZOE", 0]))]], screen: { rank: "#1 of 4" } },
  { name: "tie in the middle, listed second of it", steps: [...afterReveal,
    [200, scores(board(["AVA", 100], ["LEO", 80], [ME, 80], ["ZOE", 40]))]], screen: { rank: "#2 of 4" } },
  { name: "below a tie, the place counts everyone ahead", steps: [...afterReveal,
    [200, scores(board(["AVA", 100], ["LEO", 80], ["ZOE", 80], [ME, 40]))]], screen: { rank: "#4 of 4" } },
  { name: "from the scores endpoint", steps: [...afterReveal,
    [300, { type: "scoresReply", data: { leaderboard: board(["AVA", 100], ["LEO", 80], [ME, 80], ["ZOE", 40]) } }]],
    screen: { rank: "#2 of 4" } },
]);

// Where answers reach the game unseen, the standings heard while a question is open would tell who answered right:
// every phone, answered or not, keeps the score, place and team line it had when the question opened until the
// reveal. A class of four: Ann and Bob answer right, Cyd wrong, this student (Dee) not at all.
const lobbyStandings = [[0, up], [50, scores(board(["ANN", 0], ["BOB", 0], ["CYD", 0], [ME, 0]))]];
const firstRevealed = [...lobbyStandings, [100, question(1)], [400, scores(board(["ANN", 950], ["BOB", 900],
  ["CYD", 0], [ME, 0]))], [3000, reveal()], [3001, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]))]];
table("the standings hold while a question is open", [
  { name: "a phone that has not answered keeps its place while others score",
    steps: [...lobbyStandings, [100, question(1)], [400, scores(board(["ANN", 950], ["CYD", 0], [ME, 0], ["BOB", 0]))],
      [1400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]))]],
    screen: { score: "0", rank: "#1 of 4" } },
  { name: "a phone that answered right keeps its score and place too", session: { studentId: "ANN" },
    steps: [...lobbyStandings, [100, question(1)], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [300, msg("answerAck", { received: true, correct: true, newScore: 950, value: "A", questionSerial: 1,
        pointsAwarded: 950 })],
      [400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]))]],
    screen: { score: "0", rank: "#1 of 4", question: { banner: { text: "Locked in! Wait for the reveal…" } } } },
  { name: "a reply from the scores endpoint is held as well, but counts the players",
    steps: [...lobbyStandings.slice(0, 1), [50, scores(board(["ANN", 0], ["BOB", 0], [ME, 0]))], [100, question(1)],
      [400, { type: "scoresReply", data: { leaderboard: board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]) } }]],
    screen: { score: "0", rank: "#1 of 4" } },
  { name: "the reveal moves the place, equal scores sharing one", steps: firstRevealed,
    screen: { score: "0", rank: "#3 of 4" } },
  { name: "on the next question a rival's right answer does not move the place",
    steps: [...firstRevealed, [5000, question(2)], [5400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 900],
      [ME, 0]))]],
    screen: { score: "0", rank: "#3 of 4" } },
  { name: "and the next reveal does",
    steps: [...firstRevealed, [5000, question(2)], [5400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 900],
      [ME, 0]))], [8000, reveal()], [8001, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 900], [ME, 0]))]],
    screen: { score: "0", rank: "#4 of 4" } },
  { name: "a Flashcard Race holds the same way",
    steps: [...lobbyStandings, [100, question(1, { gameType: "Flashcard Race" })],
      [400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]))]],
    screen: { rank: "#1 of 4" } },
  { name: "a phone that first hears the standings while the question is open shows no place until the reveal",
    steps: [[0, up], [100, question(1)], [400, scores(board(["ANN", 950], ["BOB", 900], ["CYD", 0], [ME, 0]))]],
    screen: { score: "0", rank: "points" } },
  { name: "a page that learned of the open question from its poll takes the standings the question holds",
    steps: [[0, inQuestion({ text: "Question 1", choices: ["one", "two", "three", "four"], serial: 1, timeLimit: 0,
      pointValue: 1000, gameType: "Regular Quiz" })], [100, up], [150, heldBy(1, board(["ANN", 500], [ME, 300],
      ["BOB", 0]))], [160, question(1)], [400, scores(board([ME, 1300], ["ANN", 500], ["BOB", 0]))]],
    screen: { view: "question", score: "300", rank: "#2 of 3" } },
  { name: "standings held by an earlier question are not taken",
    steps: [...lobbyStandings, [100, question(2)], [150, heldBy(1, board([ME, 300], ["ANN", 0], ["BOB", 0],
      ["CYD", 0]))]],
    screen: { score: "0", rank: "#1 of 4" } },
  { name: "the team line waits for the reveal too", session: { team: "Owls" },
    steps: [[0, up], [50, msg("scores", { individuals: board(["ANN", 0], [ME, 0]), totalPlayers: 2,
      teams: teamScores(["Owls", 0], ["Hawks", 0]) })], [100, question(1)],
      [400, msg("scores", { individuals: board(["ANN", 950], [ME, 0]), totalPlayers: 2,
        teams: teamScores(["Hawks", 950], ["Owls", 0]) })]],
    screen: { view: "question" },
    check(run) {
      assert.equal(run.state.teamLine, "Team Owls: 0 points · 1st of 2");
      const after = play([...this.steps, [3000, reveal()], [3001, msg("scores", { individuals: board(["ANN", 950],
        [ME, 0]), totalPlayers: 2, teams: teamScores(["Hawks", 950], ["Owls", 0]) })]], Object.assign({}, SESSION,
        this.session));
      assert.equal(after.state.teamLine, "Team Owls: 0 points · 2nd of 2");
    } },
  { name: "where a buzz is judged aloud, the standings move as they change",
    steps: [...lobbyStandings, [100, clue(1)], [1500, holder("ANN", "Ann")],
      [3000, scores(board(["ANN", 200], ["BOB", 0], ["CYD", 0], [ME, 0]))]],
    screen: { view: "question", rank: "#2 of 4" } },
]);

// The teacher may correct a score while a question is open; the phone's verdict shows what the answer itself earned,
// as the Control Panel and the big screen do, while the score takes in the correction as well.
const corrected = (score) => scores(board(["ANN", 0], [ME, score], ["BOB", 0], ["CYD", 0]));
table("the verdict shows what the answer earned", [
  { name: "a right answer after a correction heard while the standings hold",
    steps: [...lobbyStandings, [100, question(1)], [200, corrected(50)], [300, { type: "choose", letter: "B" }],
      [301, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [400, msg("answerAck", { received: true, correct: true, newScore: 150, value: "B", questionSerial: 1,
        pointsAwarded: 100 })],
      [2000, reveal("B")], [2001, corrected(150)]],
    screen: { score: "150", question: { banner: { text: "Correct! +100", kind: "good" } } } },
  { name: "a wrong answer's penalty after a correction",
    steps: [...lobbyStandings, [100, question(1)], [200, corrected(50)], [300, { type: "choose", letter: "A" }],
      [301, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [400, msg("answerAck", { received: true, correct: false, newScore: 25, value: "A", questionSerial: 1,
        pointsAwarded: -25 })],
      [2000, reveal("B")]],
    screen: { score: "25", question: { banner: { text: "Not quite — it was B. −25", kind: "bad" } } } },
  { name: "a right answer that came back by post after a correction",
    steps: [[0, inQuestion({ text: "Q", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0, pointValue: 100,
      gameType: "Regular Quiz" })], [50, { type: "scoresReply", data: { leaderboard: board([ME, 50], ["LEO", 0]) } }],
      [100, { type: "choose", letter: "B" }], [101, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [200, { type: "answerReply", pickId: 1, status: 200, data: { received: true, correct: true, newScore: 150,
        value: "B", questionSerial: 1, pointsAwarded: 100 } }],
      [3000, stateIs("revealing", { text: "Q", choices: ["a", "b", "c", "d"], serial: 1, timeLimit: 0 })]],
    screen: { score: "150", question: { banner: { text: "Correct! +100", kind: "good" } } } },
  { name: "a buzz judged right after a correction, on the clue and on the waiting screen after it",
    steps: [...lobbyStandings, [100, clue(1)], [1000, corrected(50)], [1500, holder(ME, "Maya")],
      [4000, msg("answerAck", { received: true, correct: true, newScore: 250, pointsAwarded: 200 })]],
    screen: { score: "250", question: { banner: { text: "Correct! +200", kind: "good" } } },
    check(run) {
      const after = play([...this.steps, [4600, null], [4650, stateIs("betweenQuestions")]]);
      assert.deepEqual(after.screen.ready.note, { text: "Correct! +200", kind: "good" });
    } },
  { name: "a buzz judged wrong without a penalty after a correction",
    steps: [...lobbyStandings, [100, clue(1)], [1000, corrected(50)], [1500, holder(ME, "Maya")],
      [4000, msg("answerAck", { received: true, correct: false, newScore: 50, pointsAwarded: 0 })]],
    screen: { score: "50", question: { banner: { text: "Not quite.", kind: "bad" } } } },
]);

// A Daily Double's clue and its holder come together, but so do a race's on a phone whose connection stalled while
// the race was run: only the finder, handed the clue without buzzing on it, can tell the two apart.
table("a Daily Double belongs to its finder", [
  {
    name: "the others, given the holder with its clue, read only who answers",
    steps: [[0, up], [2000, clue(3, { pointValue: 300 })], [2005, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya is answering." }, buzz: { disabled: true, text: "Locked" } } },
  },
  {
    name: "an ordinary clue and its race's winner delivered together by a stalled connection",
    steps: [[0, up], [2000, clue(3)], [2000, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya is answering." } } },
  },
  {
    name: "the finder is told it is theirs",
    steps: [[0, up], [2000, clue(3, { pointValue: 300 })], [2005, holder(ME, "Maya")]],
    screen: { question: { banner: { text: "Your Daily Double! Say your answer out loud.", kind: "good" },
      buzz: { text: "Your turn!", win: true } } },
  },
  {
    name: "the finder whose holder came well behind the clue is told it is theirs all the same",
    steps: [[0, up], [2000, clue(3, { pointValue: 300 })], [2600, holder(ME, "Maya")]],
    screen: { question: { banner: { text: "Your Daily Double! Say your answer out loud." },
      buzz: { text: "Your turn!" } } },
  },
  {
    name: "a buzz race won after the clue was read",
    steps: [[0, up], [2000, clue(3)], [3800, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya buzzed first." } } },
  },
  {
    name: "a race won by a tap the moment the clue lit up, decided when the buzz window closed",
    steps: [[0, up], [2000, clue(3)], [2160, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya buzzed first." } } },
  },
  {
    name: "the winner of a fast race knows it buzzed",
    steps: [[0, up], [2000, clue(3)], [2010, { type: "buzz" }], [2100, holder(ME, "Maya")]],
    screen: { question: { banner: { text: "You're first! Say your answer out loud." }, buzz: { text: "You're first!" } } },
  },
  {
    name: "a holder sent with the clue on rejoining may have won a race",
    steps: [[0, up], [40, clue(3)], [45, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya is answering." } } },
  },
  {
    name: "a race won on a clue that opened just as the socket did",
    steps: [[0, up], [40, clue(3)], [1800, holder("MAYA", "Maya")]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya buzzed first." } } },
  },
  {
    name: "a holder with locked-out buzzers beside it won a race",
    steps: [[0, up], [2000, clue(3)], [2005, holder("MAYA", "Maya", ["AVA"])]],
    session: { studentId: "LEO", name: "Leo" },
    screen: { question: { banner: { text: "Maya buzzed first." } } },
  },
]);

// The page's inbox on a virtual clock where handling a message (drawing it, saving, announcing) takes 200 ms, as on a
// loaded phone. `handed` lists when the socket hands each message over; the inbox's own task runs once they are all
// in, unless `drainAt` names the hand-over after which an event drains it first.
function throughInbox(handed, session = SESSION, drainAt = -1) {
  let now = 0, state = G.init(session, null, 0);
  const due = [];
  const inbox = TH.inbox((m) => {
    state = G.reduce(state, { type: "message", kind: m.kind, payload: m.payload, now: m.at });
    now += 200;
  }, () => now, (fn) => due.push(fn), () => {}, (error) => { throw error; });
  state = G.reduce(state, Object.assign({ now }, up));
  handed.forEach(([at, ev], i) => {
    now = Math.max(now, at);
    inbox.put(ev.kind, ev.payload);
    if (i === drainAt) inbox.drain();
  });
  while (due.length) due.shift()();
  return G.screen(state, now).question.banner.text;
}

test("a clue and its holder handed over together read by when they came, however long handling them takes", () => {
  const leo = { studentId: "LEO", name: "Leo" };
  assert.equal(throughInbox([[2000, clue(3)], [2005, holder(ME, "Maya")]]),
    "Your Daily Double! Say your answer out loud.");
  assert.equal(throughInbox([[2000, clue(3)], [2005, holder("MAYA", "Maya")]], leo), "Maya is answering.");
  // Handled one at a time as they come, the clue's 200 ms would stand between them, and the holder reads as a race's.
  assert.equal(throughInbox([[2000, clue(3)], [2005, holder("MAYA", "Maya")]], leo, 0), "Maya buzzed first.");
  // A race's holder stays one, though it waited behind the clue's handling.
  assert.equal(throughInbox([[2000, clue(3)], [2160, holder("MAYA", "Maya")]], leo), "Maya buzzed first.");
});

test("a message whose handling throws holds back neither the rest of its batch nor their drawing", () => {
  const due = [], handled = [], drawn = [], failed = [];
  const inbox = TH.inbox((m) => {
    if (m.kind === "faulty") throw new Error("cannot handle " + m.kind);
    handled.push(m.kind);
  }, () => 0, (fn) => due.push(fn), () => drawn.push(handled.slice()), (error) => failed.push(error.message));
  for (const kind of ["faulty", "question", "buzzResult"]) inbox.put(kind, {});
  assert.equal(due.length, 1, "one task for the batch");
  due.shift()();
  assert.deepEqual(handled, ["question", "buzzResult"], "the rest handled in the same task");
  assert.deepEqual(drawn, [["question", "buzzResult"]], "and drawn once, after the last");
  assert.deepEqual(failed, ["cannot handle faulty"], "the fault is reported");
  assert.equal(due.length, 0, "nothing left for a later task");

  // An event that drains the inbox first (a tap, a reply, a tick) gets past a faulty message too.
  inbox.put("faulty", {});
  inbox.put("reveal", {});
  inbox.drain();
  assert.deepEqual(handled.slice(2), ["reveal"]);
  assert.equal(inbox.handling(), false);
  assert.deepEqual(failed, ["cannot handle faulty", "cannot handle faulty"]);
});

table("the socket path keeps working", [
  {
    name: "an answer, its acknowledgement and the reveal",
    steps: [[0, up], [100, question(1)], [200, { type: "choose", letter: "B" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [300, msg("answerAck", { received: true, correct: true, newScore: 950, value: "B", questionSerial: 1,
        pointsAwarded: 950 })],
      [2000, msg("reveal", { correct: "B" })]],
    screen: { score: "950", question: { banner: { text: "Correct! +950" }, tiles: [{ disabled: true },
      { right: true, mark: "✓" }] } },
  },
  {
    name: "an answer whose acknowledgement is lost is posted again",
    steps: [[0, up], [100, question(1)], [200, { type: "choose", letter: "C" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }], [4500, null]],
    screen: { question: { banner: { text: "Sending your answer…" } } },
    check(run) { assert.equal(run.asked.filter((e) => e.do === "post" && e.retry).length, 1); },
  },
  {
    name: "a reply about an earlier question never steps back",
    steps: [[0, up], [100, question(2)], [1000, inQuestion({ text: "Old", choices: ["a"], serial: 1 })]],
    screen: { question: { text: "Question 2" } },
  },
  {
    name: "a wager over the limit is refused on the page",
    steps: [[0, up], [100, msg("finalRound", { stage: "wagering", category: "Cities", maxWager: 500, timeLimit: 0,
      isPlaying: true })], [200, { type: "wager", text: "5000" }]],
    screen: { view: "final", final: { wagerErr: "Enter a whole number from 0 to 500.", wagerForm: true } },
  },
  {
    name: "a poll shows no score and thanks the voter",
    steps: [[0, up], [100, question(1, { gameType: "Survey / Poll" })], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [300, msg("answerAck", { received: true, correct: false, value: "A", questionSerial: 1 })],
      [900, msg("reveal", { correct: "B" })]],
    screen: { scoreHidden: true, question: { kind: "Poll",
      banner: { text: "Thanks for voting! See the results on the big screen." } } },
    check(run) { assert.ok(!run.asked.some((e) => e.do === "askScores"), "a poll never asks for scores"); },
  },
  {
    name: "a poll's options left blank show no tiles, while a blank between filled ones stays tappable",
    steps: [[0, up], [100, question(1, { gameType: "Survey / Poll", choices: ["Museum", "", "Zoo", " ", ""] })]],
    screen: { question: { kind: "Poll" } },
    check(run) {
      assert.deepEqual(run.screen.question.tiles.map((t) => [t.letter, t.text, t.button]),
        [["A", "Museum", true], ["B", "", true], ["C", "Zoo", true]]);
    },
  },
]);

// A poll thanks only a student whose vote reached it: at each question's results, and on the done page, which learns
// from what the game page hands it whether this student voted on any of the poll's questions.
const pollQuestion = (serial) => question(serial, { gameType: "Survey / Poll" });
const vote = (at, letter, serial, pickId) => [[at, { type: "choose", letter }],
  [at + 1, { type: "sent", tag: "answer", ok: true, pickId }],
  [at + 50, msg("answerAck", { received: true, correct: false, value: letter, questionSerial: serial })]];
const handedToDone = (run) => (run.asked.find((e) => e.do === "leave") || {}).final;
table("only a phone that voted is thanked for it", [
  { name: "a phone that never voted",
    steps: [[0, up], [100, pollQuestion(1)], [900, reveal("B")], [1500, pollQuestion(2)], [2000, reveal("A")],
      [2500, msg("gameOver", { leaderboard: [], winner: "", teams: [] })]],
    screen: { question: { banner: { text: "Voting is closed." } } },
    check(run) { assert.equal(handedToDone(run).voted, false); } },
  { name: "a phone that voted on the first question only",
    steps: [[0, up], [100, pollQuestion(1)], ...vote(200, "A", 1, 1), [900, reveal("B")], [1500, pollQuestion(2)],
      [2000, reveal("A")], [2500, msg("gameOver", { leaderboard: [], winner: "", teams: [] })]],
    screen: { question: { banner: { text: "Voting is closed." } } },
    check(run) { assert.equal(handedToDone(run).voted, true); } },
  { name: "a phone reloaded after voting, its vote kept with its session",
    steps: [[0, up], [100, pollQuestion(1)], ...vote(200, "A", 1, 1), [900, null]],
    screen: { question: { banner: { text: "Vote counted! Thanks." } } },
    check(run) {
      const reloaded = play([[0, up], [100, pollQuestion(2)], [2500, msg("gameOver", { leaderboard: [], winner: "",
        teams: [] })]], run.state.session);
      assert.equal(handedToDone(reloaded).voted, true);
    } },
  { name: "a vote refused as too late is not thanked at the results",
    steps: [[0, up], [100, pollQuestion(1)], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [300, { type: "answerReply", pickId: 1, status: 200, data: { received: false } }], [900, reveal("B")],
      [1000, msg("gameOver", { leaderboard: [], winner: "", teams: [] })]],
    screen: { question: { banner: { text: "Voting is closed." } } },
    check(run) { assert.equal(handedToDone(run).voted, false); } },
  { name: "a vote whose acknowledgement was lost, found taken when posted again",
    steps: [[0, up], [100, pollQuestion(1)], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }], [4300, null],
      [4400, { type: "answerReply", pickId: 1, retry: true, status: 200, data: { received: true, correct: false,
        value: "A", questionSerial: 1 } }],
      [4500, reveal("B")], [4600, msg("gameOver", { leaderboard: [], winner: "", teams: [] })]],
    screen: { question: { banner: { text: "Thanks for voting! See the results on the big screen." } } },
    check(run) { assert.equal(handedToDone(run).voted, true); } },
]);

// A second copy of an answer the game took, sent while its question is open, is acknowledged again; so a copy posted
// after the socket's went unanswered, and refused, was not taken, unless the socket's copy was and closed the question
// (the last answer does at once) with its acknowledgement lost on the way. What the game sends that student on the
// same socket afterwards comes behind any acknowledgement, and tells the two apart; once that socket is gone, nothing
// does. The results of a poll go up without a message, so there the page asks the socket where the game stands.
const tap = (at, letter) => [[at, { type: "choose", letter }], [at + 1, { type: "sent", tag: "answer", ok: true,
  pickId: 1 }]];
const postedAgain = (at, data) => [at, { type: "answerReply", pickId: 1, retry: true, status: 200, data }];
const refusedAgain = (at) => postedAgain(at, { received: false });
const down = { type: "link", up: false };
const asked = (run) => run.asked.filter((e) => e.do === "send" && e.kind === "wsJoin");
const pollOver = [5000, msg("gameOver", { leaderboard: [], winner: "", teams: [] })];
const UNSURE_VOTE = "We couldn't confirm your vote. It may not have counted.";
table("a vote is thanked only when the game took it, and said to be refused only when the page knows", [
  { name: "acknowledged on the socket",
    steps: [[0, up], [100, pollQuestion(1)], ...vote(200, "A", 1, 1), [4600, null]],
    screen: { question: { banner: { text: "Vote counted! Thanks." } } },
    check(run) {
      assert.equal(run.asked.filter((e) => e.do === "post").length, 0, "nothing posted again");
      assert.equal(handedToDone(play([...this.steps, pollOver])).voted, true);
    } },
  { name: "posted alone, the socket being down, and refused",
    steps: [[0, up], [100, pollQuestion(1)], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: false, pickId: 1 }],
      [300, { type: "answerReply", pickId: 1, status: 200, data: { received: false } }]],
    screen: { question: { banner: { text: "Voting is closed." } } },
    check(run) { assert.equal(handedToDone(play([...this.steps, pollOver])).voted, false); } },
  { name: "sent on the socket after the results went up, refused when posted again, and the socket's reply tells",
    steps: [[0, up], [100, pollQuestion(1)], ...tap(200, "A"), refusedAgain(4600)],
    screen: { question: { banner: { text: "Sending your answer…" } } },
    check(run) {
      assert.deepEqual(asked(run).map((e) => [e.at, e.payload]), [[4600, { studentId: ME, sessionToken: "TOKEN" }]]);
      const replied = play([...this.steps, [4650, pollQuestion(1)]]);
      assert.deepEqual(replied.screen.question.banner, { text: "Voting is closed.", kind: "info" });
      assert.equal(handedToDone(play([...this.steps, [4650, pollQuestion(1)], pollOver])).voted, false);
    } },
  { name: "the acknowledgement, only slow, comes before the socket's reply",
    steps: [[0, up], [100, pollQuestion(1)], ...tap(200, "A"), refusedAgain(4600),
      [4620, msg("answerAck", { received: true, correct: false, value: "A", questionSerial: 1 })],
      [4650, pollQuestion(1)]],
    screen: { question: { banner: { text: "Vote counted! Thanks." } } },
    check(run) { assert.equal(handedToDone(play([...this.steps, pollOver])).voted, true); } },
  { name: "refused when posted again after the socket it went on dropped: it may have closed the poll",
    steps: [[0, up], [100, pollQuestion(1)], ...tap(200, "A"), [1000, down], [2000, up], refusedAgain(4600),
      [4650, pollQuestion(1)]],
    screen: { question: { banner: { text: UNSURE_VOTE } } },
    check(run) {
      assert.equal(asked(run).length, 0, "another socket cannot tell");
      assert.equal(handedToDone(play([...this.steps, pollOver])).voted, false);
    } },
  { name: "the socket drops before its reply",
    steps: [[0, up], [100, pollQuestion(1)], ...tap(200, "A"), refusedAgain(4600), [4620, down], [4700, up],
      [4750, pollQuestion(1)]],
    screen: { question: { banner: { text: UNSURE_VOTE } } } },
  { name: "the page reloaded while its vote was on its way",
    steps: [[0, up], [100, pollQuestion(1)], ...tap(200, "A")],
    screen: { question: { banner: { text: "Sending your answer…" } } },
    check(run) {
      let reloaded = G.init(run.state.session, run.state.saved, 0);
      for (const ev of [up, pollQuestion(1)]) reloaded = G.reduce(reloaded, Object.assign({ now: 300 }, ev));
      assert.equal(G.screen(reloaded, 300).question.banner.text, UNSURE_VOTE);
    } },
]);

// The same holds for a question's answer: a reveal on the socket the answer went out on, with no acknowledgement
// before it, says the answer came too late, whatever its letter.
table("an answer refused as too late is not told as judged", [
  { name: "the reveal comes on that socket before any acknowledgement",
    steps: [[0, up], [100, question(1)], ...tap(200, "C"), [300, reveal("B")], [5000, null]],
    screen: { question: { banner: { text: "Too late — the answer was B.", kind: "bad" },
      tiles: [{ mark: "" }, { mark: "✓" }, { mine: true, mark: "" }, { mark: "" }] } },
    check(run) { assert.equal(run.asked.filter((e) => e.do === "post").length, 0, "not posted again"); } },
  { name: "the right letter, revealed before any acknowledgement",
    steps: [[0, up], [100, question(1)], ...tap(200, "B"), [300, reveal("B")]],
    screen: { question: { banner: { text: "Too late — the answer was B.", kind: "bad" } } } },
  { name: "the socket dropped after sending: the reveal on the next one tells nothing",
    steps: [[0, up], [100, question(1)], ...tap(200, "B"), [1000, down], [2000, up], [3000, reveal("B")],
      refusedAgain(4600)],
    screen: { question: { banner: { text: "The answer was B.", kind: "info" },
      tiles: [{ mark: "" }, { mine: true, mark: "✓" }] } } },
  { name: "refused when posted again after the socket dropped, before the reveal",
    steps: [[0, up], [100, question(1)], ...tap(200, "C"), [1000, down], [2000, up], refusedAgain(4600)],
    screen: { question: { banner: { text: "We couldn't confirm your answer. It may not have counted." } } },
    check(run) {
      const revealed = play([...this.steps, [5000, reveal("B")]]);
      assert.deepEqual(revealed.screen.question.banner, { text: "The answer was B.", kind: "info" });
      assert.equal(revealed.screen.question.tiles[2].mark, "", "no cross on an answer never judged");
    } },
]);

// Scores, points, wagers and counts as the projector, the Control Panel and the results write them: digits only.
table("numbers read as on the big screen, without separators", [
  { name: "the score, the question's points and the verdict",
    steps: [[0, up], [100, question(1, { pointValue: 2000 })], [200, { type: "choose", letter: "B" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [300, msg("answerAck", { received: true, correct: true, newScore: 12500, value: "B", questionSerial: 1,
        pointsAwarded: 1900 })], [900, reveal("B")]],
    screen: { score: "12500", question: { points: "2000 points", banner: { text: "Correct! +1900" } } } },
  { name: "a penalty", session: { score: 5000 },
    steps: [[0, up], [100, question(1)], [200, { type: "choose", letter: "A" }],
      [201, { type: "sent", tag: "answer", ok: true, pickId: 1 }],
      [300, msg("answerAck", { received: true, correct: false, newScore: 3800, value: "A", questionSerial: 1,
        pointsAwarded: -1200 })], [900, reveal("B")]],
    screen: { score: "3800", question: { banner: { text: "Not quite — it was B. −1200" } } } },
  { name: "the standing and the team line", session: { team: "Owls" },
    steps: [[0, up], [100, question(1)], [900, reveal("B")], [1000, msg("scores", { individuals: board([ME, 4200]),
      totalPlayers: 1, teams: teamScores(["Owls", 10400], ["Hawks", 9000]) })]],
    screen: { score: "4200", ready: { score: "4200" } },
    check(run) { assert.equal(run.state.teamLine, "Team Owls: 10400 points · 1st of 2"); } },
  { name: "the final round's wager",
    steps: [[0, up], [100, msg("finalRound", { stage: "wagering", category: "Cities", maxWager: 2500, timeLimit: 0,
      isPlaying: true, acceptedWager: 1200 })], [200, { type: "wager", text: "3000" }]],
    screen: { final: { wagerHint: "You can wager 0 to 2500 points.", note: "Wager locked in: 1200 points.",
      wagerErr: "Enter a whole number from 0 to 2500." } } },
]);

test("the pages' number format", () => {
  for (const [n, text] of [[0, "0"], [999, "999"], [1000, "1000"], [1234567, "1234567"], [-1500, "-1500"],
    [2.6, "3"], [NaN, "0"], ["1000", "0"]]) assert.equal(TH.num(n), text, `${n}`);
});

// Ten million letters without a space: laid out whole, they hold a phone's page for minutes.
const HUGE = "x".repeat(10_000_000);
const CUT = "x".repeat(TH.shownTextLength) + "\u2026";

table("a deck's very long texts are shown cut", [
  {
    name: "a question and a choice",
    steps: [[0, up], [100, question(1, { text: HUGE, choices: ["one", HUGE, "three", "four"] })]],
    screen: { question: { text: CUT } },
    check(run) {
      assert.deepEqual(run.screen.question.tiles.map((t) => t.text), ["one", CUT, "three", "four"]);
    },
  },
  {
    name: "the final round's category, clue and answer",
    steps: [[0, up], [100, msg("finalRound", { stage: "judging", category: HUGE, clue: HUGE, answer: HUGE,
      maxWager: 500, timeLimit: 0, isPlaying: true })]],
    screen: { view: "final", final: { category: CUT, clue: CUT, answer: CUT } },
  },
]);

test("a cut never splits a character made of two UTF-16 units", () => {
  const emoji = "\u{1F600}";
  const text = "x".repeat(TH.shownTextLength - 1) + emoji + "tail";
  assert.equal(TH.shown(text), "x".repeat(TH.shownTextLength - 1) + "\u2026");
  assert.equal(TH.shown("short"), "short");
  assert.equal(TH.shown(null), "");
});

test("the join page's team colours are the views' team palette, in its order", () => {
  const source = fs.readFileSync(path.join(REPO, "src/app/TeamColors.cpp"), "utf8");
  const palette = [...source.matchAll(/QColor\(0x(\w\w), 0x(\w\w), 0x(\w\w)\)/g)]
    .map((m) => "#" + (m[1] + m[2] + m[3]).toLowerCase());
  assert.equal(palette.length, 6);
  assert.deepEqual(Array.from(TH.teamColours), palette);
  assert.equal(TH.teamColour(7), palette[1], "a seventh team wraps round like the projector's");
});
