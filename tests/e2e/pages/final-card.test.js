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
// A Flashcard Race that Ann and Cat ended level at the top, and a Team Quiz that Red and Blue ended level.
const RACE_TIED = board(["ANN", 100], ["CAT", 100], ["BEN", 80]);
const TEAMS_TIED = teams(["Red", 100], ["Blue", 100]);

// The winner line as the game names its winner: the first team when there are teams, else the first student.
const cases = [
  // Without teams, each student's own place.
  { name: "alone at the top", me: "BEN", full: true,
    card: [1, "You won!", "You finished 1st of 4.", "Winner: BEN"] },
  { name: "second", me: "CLEO", full: true, card: [2, "Great game!", "You finished 2nd of 4.", "Winner: BEN"] },
  { name: "fourth", me: "EVE", full: true, card: [4, "Game over!", "You finished 4th of 4.", "Winner: BEN"] },
  { name: "from the game-over message, whose list may be cut", me: "CLEO", full: false,
    card: [2, "Great game!", "You finished 2nd.", "Winner: BEN"] },
  { name: "not in the standings", me: "ZOE", full: true,
    card: [0, "Game over!", "Thanks for playing!", "Winner: BEN"] },
  { name: "a tie below first place leaves the win alone", me: "BEN",
    standings: board(["BEN", 300], ["CLEO", 200], ["DAN", 200]), full: true,
    card: [1, "You won!", "You finished 1st of 3.", "Winner: BEN"] },
  { name: "nobody to name", me: "ZOE", standings: [], winner: "", full: true,
    card: [0, "Game over!", "Thanks for playing!", ""] },
  // A first place shared: every student in it tied, and the line names them all in the standings' order.
  { name: "tied at the top, listed second", me: "CAT", standings: RACE_TIED, full: true,
    card: [1, "You tied for 1st!", "You finished 1st of 3.", "Tied for 1st: ANN and CAT"] },
  { name: "tied at the top, listed first", me: "ANN", standings: RACE_TIED, full: true,
    card: [1, "You tied for 1st!", "You finished 1st of 3.", "Tied for 1st: ANN and CAT"] },
  { name: "behind a tie", me: "BEN", standings: RACE_TIED, full: true,
    card: [3, "Great game!", "You finished 3rd of 3.", "Tied for 1st: ANN and CAT"] },
  { name: "three tied, no comma before the last", me: "DAN", full: false,
    standings: board(["ANN", 0], ["CAT", 0], ["DAN", 0], ["BEN", -5]),
    card: [1, "You tied for 1st!", "You finished 1st.", "Tied for 1st: ANN, CAT and DAN"] },
  { name: "not in standings whose first place is shared", me: "ZOE", standings: RACE_TIED, full: true,
    card: [0, "Game over!", "Thanks for playing!", "Tied for 1st: ANN and CAT"] },
  // With teams, the team's place, whatever the student scored.
  { name: "the winning team's best", me: "CLEO", team: "Red", teams: RED_WON,
    card: [1, "Your team won!", "Your team finished 1st of 2.", "Winner: Red"] },
  { name: "the winning team's student who scored nothing", me: "DAN", team: "Red", teams: RED_WON,
    card: [1, "Your team won!", "Your team finished 1st of 2.", "Winner: Red"] },
  { name: "the losing team's student who scored most", me: "BEN", team: "Blue", teams: RED_WON,
    card: [2, "Great game!", "Your team finished 2nd of 2.", "Winner: Red"] },
  { name: "a team fourth of five", me: "EVE", team: "Teal", teams: teams(["Red", 9], ["Blue", 8], ["Gold", 7],
    ["Teal", 6], ["Pink", 5]), card: [4, "Game over!", "Your team finished 4th of 5.", "Winner: Red"] },
  { name: "a team that scored nothing, level with another", me: "DAN", team: "Red",
    teams: teams(["Blue", 100], ["Gold", 0], ["Red", 0]),
    card: [2, "Great game!", "Your team finished 2nd of 3.", "Winner: Blue"] },
  { name: "students level at the top of a game the teams won", me: "CLEO", team: "Red", teams: RED_WON,
    standings: board(["BEN", 300], ["CLEO", 300]), full: true,
    card: [1, "Your team won!", "Your team finished 1st of 2.", "Winner: Red"] },
  { name: "the team listed first of a tie", me: "DAN", team: "Red", teams: TEAMS_TIED,
    card: [1, "Your team tied for 1st!", "Your team finished 1st of 2.", "Tied for 1st: Red and Blue"] },
  { name: "the team listed second of a tie, with the class's best scorer", me: "BEN", team: "Blue", teams: TEAMS_TIED,
    full: true,
    card: [1, "Your team tied for 1st!", "Your team finished 1st of 2.", "Tied for 1st: Red and Blue"] },
  { name: "a team behind two tied", me: "EVE", team: "Gold", teams: teams(["Red", 50], ["Blue", 50], ["Gold", 10]),
    card: [3, "Great game!", "Your team finished 3rd of 3.", "Tied for 1st: Red and Blue"] },
  // Outside every team listed, the class's best scorer neither won nor tied: the teams decided the game.
  { name: "a team game whose standings do not list the student's team", me: "BEN", team: "Gone", teams: RED_WON,
    full: true, card: [0, "Game over!", "Thanks for playing!", "Winner: Red"] },
  { name: "a student without a team in a team game", me: "BEN", teams: RED_WON, full: true,
    card: [0, "Game over!", "Thanks for playing!", "Winner: Red"] },
  { name: "a student without a team in a team game that ended level", me: "BEN", teams: TEAMS_TIED, full: true,
    card: [0, "Game over!", "Thanks for playing!", "Tied for 1st: Red and Blue"] },
];

test("the end-of-game card", async (t) => {
  for (const c of cases) {
    await t.test(c.name, () => {
      const standings = c.standings || CLASS, teamList = c.teams || [];
      const winner = c.winner !== undefined ? c.winner : (teamList[0] || standings[0]).name;
      const card = TH.finalCard(standings, teamList, c.me, c.team || "", !!c.full, winner);
      assert.deepEqual([card.place, card.title, card.line, card.winner], c.card);
    });
  }
});
