"use strict";
// The done page's card: the medal's place, the headline and the line under it, from the final standings. A table of
// standings and the card each student must read.
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { test } = require("node:test");
const assert = require("node:assert/strict");

const REPO = path.resolve(__dirname, "../../..");
globalThis.location = { pathname: "/done", protocol: "http:", host: "127.0.0.1" };
vm.runInThisContext(fs.readFileSync(path.join(REPO, "resources/student/shared/student.js"), "utf8"));
const TH = globalThis.TH;

const board = (...pairs) => pairs.map(([studentId, score]) => ({ studentId, name: studentId, score }));
const teams = (...pairs) => pairs.map(([name, score]) => ({ name, score }));
// A class of four in two teams: Ben of Blue scored most, Red won.
const CLASS = board(["BEN", 300], ["CLEO", 200], ["DAN", 0], ["EVE", -150]);
const RED_WON = teams(["Red", 200], ["Blue", 150]);

const cases = [
  // Without teams, each student's own place.
  { name: "alone at the top", me: "BEN", full: true, card: [1, "You won!", "You finished 1st of 4."] },
  { name: "second", me: "CLEO", full: true, card: [2, "Great game!", "You finished 2nd of 4."] },
  { name: "fourth", me: "EVE", full: true, card: [4, "Game over!", "You finished 4th of 4."] },
  { name: "tied with the leader", me: "CLEO", standings: board(["BEN", 300], ["CLEO", 300]), full: true,
    card: [1, "You won!", "You finished 1st of 2."] },
  { name: "from the game-over message, whose list may be cut", me: "CLEO", full: false,
    card: [2, "Great game!", "You finished 2nd."] },
  { name: "not in the standings", me: "ZOE", full: true, card: [0, "Game over!", "Thanks for playing!"] },
  // With teams, the team's place, whatever the student scored.
  { name: "the winning team's best", me: "CLEO", team: "Red", teams: RED_WON,
    card: [1, "Your team won!", "Your team finished 1st of 2."] },
  { name: "the winning team's student who scored nothing", me: "DAN", team: "Red", teams: RED_WON,
    card: [1, "Your team won!", "Your team finished 1st of 2."] },
  { name: "the losing team's student who scored most", me: "BEN", team: "Blue", teams: RED_WON,
    card: [2, "Great game!", "Your team finished 2nd of 2."] },
  { name: "a team fourth of five", me: "EVE", team: "Teal", teams: teams(["Red", 9], ["Blue", 8], ["Gold", 7],
    ["Teal", 6], ["Pink", 5]), card: [4, "Game over!", "Your team finished 4th of 5."] },
  { name: "a team that scored nothing, level with another", me: "DAN", team: "Red",
    teams: teams(["Blue", 100], ["Gold", 0], ["Red", 0]), card: [2, "Great game!", "Your team finished 2nd of 3."] },
  { name: "a team game whose standings do not list the student's team", me: "BEN", team: "Gone", teams: RED_WON,
    full: true, card: [1, "You won!", "You finished 1st of 4."] },
];

test("the end-of-game card", async (t) => {
  for (const c of cases) {
    await t.test(c.name, () => {
      const card = TH.finalCard(c.standings || CLASS, c.teams || [], c.me, c.team || "", !!c.full);
      assert.deepEqual([card.place, card.title, card.line], c.card);
    });
  }
});
