// The page's sound output on the audio thread: plays the samples the program
// mixed, in the order they came, and silence when none wait. Samples arrive
// from the page as interleaved Float32Arrays.
class Vlma1Pcm extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'stop') this.chunks = [];
      else this.chunks.push(event.data);
    };
  }

  process(inputs, outputs) {
    const output = outputs[0];
    const channels = output.length;
    for (let frame = 0; frame < output[0].length; ++frame) {
      while (this.chunks.length > 0 && this.offset >= this.chunks[0].length) {
        this.chunks.shift();
        this.offset = 0;
      }
      const chunk = this.chunks[0];
      for (let channel = 0; channel < channels; ++channel) {
        output[channel][frame] = chunk ? chunk[this.offset + channel] : 0;
      }
      if (chunk) this.offset += channels;
    }
    return true;
  }
}

registerProcessor('vlma1-pcm', Vlma1Pcm);
