// The game services' requests from the page (src/platform/http_page.cpp): each goes by the
// browser's fetch, and its answer is kept under its number until the game takes it.
Module['platformAnswers'] = {};

Module['platformFetch'] = function(id, url, method, headers, body, timeoutMs, maxBytes) {
  var answers = Module['platformAnswers'], controller = new AbortController();
  var timer = setTimeout(function() { controller.abort(); }, timeoutMs);
  var failed = function(why) {
    clearTimeout(timer);
    answers[id] = {status: 0, bytes: new TextEncoder().encode(String(why)), headers: {}};
  };
  var init = {method: method, headers: headers, signal: controller.signal, credentials: 'omit'};
  if (body) init.body = body;
  fetch(url, init).then(function(response) {
    return response.arrayBuffer().then(function(buffer) {
      clearTimeout(timer);
      if (buffer.byteLength > maxBytes) return failed('the answer is larger than ' + maxBytes + ' bytes');
      var headers = {};
      response.headers.forEach(function(value, name) { headers[name.toLowerCase()] = value; });
      answers[id] = {status: response.status, bytes: new Uint8Array(buffer), headers: headers};
    });
  }).catch(failed);
};

Module['platformFetchStatus'] = function(id) {
  var a = Module['platformAnswers'][id];
  return a ? a.status : -1;
};

Module['platformFetchLength'] = function(id) { return Module['platformAnswers'][id].bytes.length; };

Module['platformFetchHeaders'] = function(id, out, size) {
  stringToUTF8(JSON.stringify(Module['platformAnswers'][id].headers), out, size);
};

Module['platformFetchTake'] = function(id, out) {
  HEAPU8.set(Module['platformAnswers'][id].bytes, out);
  delete Module['platformAnswers'][id];
};
