// The page's side of the game's score client (FetchScoreTransport): every
// request goes with the browser's fetch to the page's own site, under /v1/,
// and its answer is handed to the game, which takes it on its next frame.
// No cookies or credentials go with it.
//
// A queued run (a file run-*.json of the data folder, kept in the browser's
// storage) is posted under a Web Lock named for it, and only while the
// storage still holds it; once the server has answered for good, the file
// leaves the storage before the lock is let go. So of two tabs of this site
// that both hold the run, one posts it, and the other finds it gone and is
// told so; a tab closed in the middle of a post leaves the run stored, and
// the server counts a run posted twice once.
'use strict';
(function () {
  // No answer within this is no answer (a server that stopped answering).
  const TIMEOUT_MS = 20000;
  // The boards' and posts' answers are a few KB; the game takes them on its stack.
  const MAX_ANSWER_CHARS = 64 * 1024;
  // The answers after which the game is done with a run (as ScoreClient decides):
  // 200, or a refusal for good. 403 is not: the game posts the run again without its ticket.
  const doneWith = (status) => status === 200 || (status >= 400 && status < 500 && status !== 403 && status !== 429);

  // What tests and figures read; lastRunPostBytes: the JSON body of the last run posted.
  const scores = (window.PlovarinScores = {
    sent: 0, answered: 0, posted: 0, postedElsewhere: 0, lastRunPostBytes: 0, send,
  });

  function handOver(id, status, body, retryAfter, elsewhere) {
    scores.answered++;
    if (body.length > MAX_ANSWER_CHARS) {
      status = 0;
      body = '';
    }
    Module.ccall('plovarin_score_answer', 'number', ['number', 'number', 'string', 'number', 'number'],
                 [id, status, body, retryAfter, elsewhere ? 1 : 0]);
  }

  async function fetchOnce(method, path, body) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), TIMEOUT_MS);
    try {
      const options = { method, cache: 'no-store', credentials: 'omit', redirect: 'error', signal: abort.signal };
      if (method === 'POST') {
        options.headers = { 'Content-Type': 'application/json' };
        options.body = body;
      }
      const response = await fetch(new URL(path, location.origin), options);
      const text = await response.text();
      const retryAfter = parseInt(response.headers.get('Retry-After') || '0', 10);
      return { status: response.status, body: text, retryAfter: retryAfter > 0 ? retryAfter : 0 };
    } catch (e) {
      return { status: 0, body: '', retryAfter: 0 }; // offline, refused, cut off or too slow
    } finally {
      clearTimeout(timer);
    }
  }

  async function postRun(id, body, runName) {
    const storage = window.PlovarinStorage;
    const kept = storage ? await storage.isStored(runName) : null;
    if (kept === false) {
      // Another tab posted it and took it out of the storage.
      scores.postedElsewhere++;
      handOver(id, 200, '', 0, true);
      return;
    }
    scores.lastRunPostBytes = new TextEncoder().encode(body).length;
    const reply = await fetchOnce('POST', '/v1/runs', body);
    if (reply.status === 200) scores.posted++;
    if (kept && doneWith(reply.status)) {
      try {
        await storage.forget(runName);
      } catch (e) { /* the game's next save takes it out */ }
    }
    handOver(id, reply.status, reply.body, reply.retryAfter, false);
  }

  function send(id, method, path, body, runName) {
    scores.sent++;
    if (!runName) {
      fetchOnce(method, path, body).then((r) => handOver(id, r.status, r.body, r.retryAfter, false));
      return;
    }
    if (!navigator.locks) {
      // No Web Locks (an old browser): posted all the same; the server counts a run once.
      postRun(id, body, runName);
      return;
    }
    navigator.locks.request('plovarin-run:' + runName, { ifAvailable: true }, (lock) => {
      // Another tab is posting it now: asked again after a wait, when it will be gone.
      if (!lock) return handOver(id, 0, '', 2, false);
      return postRun(id, body, runName);
    }).catch(() => handOver(id, 0, '', 0, false));
  }
})();
