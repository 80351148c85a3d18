// The rear camera, and a chooser where there are several. `onStop` is called when the camera's
// track ends while the page runs (unplugged, taken by another application, revoked).

import { cameraProblem, problems } from './problems.js';

export class CameraError extends Error {}

async function open(video, deviceId) {
  const constraints = deviceId
    ? { video: { deviceId: { exact: deviceId } }, audio: false }
    : { video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 720 } }, audio: false };
  let stream;
  try {
    stream = await navigator.mediaDevices.getUserMedia(constraints);
  } catch (error) {
    throw new CameraError(cameraProblem(error));
  }
  video.srcObject = stream;
  video.muted = true;
  video.playsInline = true;
  await video.play();
  return stream;
}

export async function startCamera(video, chooser, onStop) {
  if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) throw new CameraError(problems.noCameraAccess);
  let stream = await open(video, null);
  let switching = false;
  const watch = (s) => {
    for (const track of s.getVideoTracks()) {
      track.addEventListener('ended', () => {
        if (!switching) onStop();
      });
    }
  };
  watch(stream);
  const cameras = (await navigator.mediaDevices.enumerateDevices()).filter((d) => d.kind === 'videoinput');
  if (cameras.length > 1) {
    const current = stream.getVideoTracks()[0].getSettings().deviceId;
    chooser.replaceChildren(
      ...cameras.map((d, i) => {
        const option = document.createElement('option');
        option.value = d.deviceId;
        option.textContent = d.label || 'Camera ' + (i + 1);
        option.selected = d.deviceId === current;
        return option;
      }),
    );
    chooser.hidden = false;
    chooser.addEventListener('change', async () => {
      switching = true;
      for (const track of stream.getTracks()) track.stop();
      stream = await open(video, chooser.value);
      switching = false;
      watch(stream);
    });
  }
  return video;
}
