// The page's messages for what stops it: each names what happened and what to do.

export const problems = {
  noWebAssembly: 'This browser cannot run WebAssembly. Open the page in a current browser.',
  noCameraAccess:
    'This browser gives the page no camera access. Open it over HTTPS (or on localhost) in a current browser.',
  permissionRefused: 'Camera permission was refused. Allow the camera for this site in the browser settings, then reload.',
  noCamera: 'No camera was found. Connect a camera, then reload.',
  cameraBusy: 'The camera could not be started: another application may be using it. Close it, then reload.',
  cameraStopped: 'The camera stopped. Check that it is still connected, then reload.',
  startFailed: 'The application could not start: ',
  stopped: 'The application stopped. Reload the page to start again. ',
  closed: 'ledgerlens has closed (the back key). Reload the page to start again.',
};

// The message for an error of getUserMedia.
export function cameraProblem(error) {
  switch (error && error.name) {
    case 'NotAllowedError':
    case 'SecurityError':
      return problems.permissionRefused;
    case 'NotFoundError':
    case 'OverconstrainedError':
      return problems.noCamera;
    case 'NotReadableError':
    case 'AbortError':
      return problems.cameraBusy;
    default:
      return problems.noCamera + ' (' + String(error && error.message ? error.message : error) + ')';
  }
}

export function showProblem(text) {
  const box = document.getElementById('problem');
  box.textContent = text;
  box.hidden = false;
}
