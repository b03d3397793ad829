// The program under node (build-web/lumivox-node.js) sees the process's environment, as the
// native program does, so that the headless host's LUMIVOX_* variables reach it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  Object.assign(ENV, process.env);
});
